// Reports each moment the keyboard goes to no client's window: to the window manager's own
// window (the one _NET_SUPPORTING_WM_CHECK names), to the root, to PointerRoot or to None. A key
// typed then reaches no program. Prints "watching" once it listens, then a line for each such
// moment, until it is stopped. Usage: xstrayfocus
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace {

Window windowManagersWindow(Display *display, Window root)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    Window window = None;
    if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &left, &data)
            == Success
        && data && count == 1 && format == 32)
        window = *reinterpret_cast<Window *>(data);
    if (data)
        XFree(data);
    return window;
}

const char *where(const XFocusChangeEvent &event, Window root)
{
    if (event.window != root)
        return "the window manager's own window";
    switch (event.detail) {
    case NotifyPointerRoot: return "PointerRoot";
    case NotifyDetailNone: return "None";
    case NotifyAncestor:
    case NotifyInferior:
    case NotifyNonlinear: return "the root window";
    default: return nullptr; // on its way to a window inside the root
    }
}

} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xstrayfocus: cannot open the display\n", stderr);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, FocusChangeMask);
    if (const Window own = windowManagersWindow(display, root))
        XSelectInput(display, own, FocusChangeMask);
    XSync(display, False);
    std::puts("watching");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // A grab's own focus events (an open menu's) move no keyboard.
        if (event.type != FocusIn || event.xfocus.mode == NotifyGrab
            || event.xfocus.mode == NotifyUngrab)
            continue;
        if (const char *to = where(event.xfocus, root)) {
            std::printf("the keyboard went to %s\n", to);
            std::fflush(stdout);
        }
    }
}
