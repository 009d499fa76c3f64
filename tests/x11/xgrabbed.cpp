// Whether another client holds the keyboard grab, as an open menu of Qt's does: a grab of our
// own then fails. Exits 0 if one does, 1 if not. Usage: xgrabbed
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xgrabbed: cannot open the display\n", stderr);
        return 2;
    }
    const int result = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (result == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return result == AlreadyGrabbed ? 0 : 1;
}
