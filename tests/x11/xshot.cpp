// Reads what an X window shows, for the tests that see the program only as pixels (a Wayland
// compositor's output window in Xvfb):
//   xshot WINDOW logos                  prints "X Y" for each place the maker's logo shows whole
//   xshot WINDOW save X Y W H FILE.png  saves that part of the window
//   xshot WINDOW same X Y W H           prints "X Y" for each other place that part shows whole
//   xshot WINDOW edge X Y               prints the first x from X on row Y of another colour
#include "platform/jpeg.h"

#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QImage grab(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    XImage *image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage out(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            out.setPixel(x, y, QRgb(XGetPixel(image, x, y) & 0xFFFFFF) | 0xFF000000u);
    XDestroyImage(image);
    return out;
}

// Whether the picture shows whole at that place.
bool logoAt(const QImage &shot, const QImage &logo, int left, int top)
{
    for (int y = 0; y < logo.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(shot.constScanLine(top + y)) + left;
        const auto *b = reinterpret_cast<const QRgb *>(logo.constScanLine(y));
        if (std::memcmp(a, b, std::size_t(logo.width()) * sizeof(QRgb)) != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: xshot WINDOW logos | xshot WINDOW save X Y W H FILE\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xshot: cannot open the display\n", stderr);
        return 1;
    }
    const QImage shot = grab(display, Window(std::strtoul(argv[1], nullptr, 0)));
    XCloseDisplay(display);
    if (shot.isNull()) {
        std::fputs("xshot: cannot read the window\n", stderr);
        return 1;
    }
    if (std::strcmp(argv[2], "logos") == 0) {
        const QImage logo = logoPicture().convertToFormat(QImage::Format_RGB32);
        const QRgb first = logo.pixel(0, 0);
        for (int y = 0; y + logo.height() <= shot.height(); ++y)
            for (int x = 0; x + logo.width() <= shot.width(); ++x)
                if (shot.pixel(x, y) == first && logoAt(shot, logo, x, y))
                    std::printf("%d %d\n", x, y);
        return 0;
    }
    if (std::strcmp(argv[2], "same") == 0 && argc == 7) {
        const QRect area(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]));
        const QImage part = shot.copy(area);
        const QRgb first = part.pixel(0, 0);
        for (int y = 0; y + part.height() <= shot.height(); ++y)
            for (int x = 0; x + part.width() <= shot.width(); ++x)
                if (QPoint(x, y) != area.topLeft() && shot.pixel(x, y) == first
                    && logoAt(shot, part, x, y))
                    std::printf("%d %d\n", x, y);
        return 0;
    }
    if (std::strcmp(argv[2], "edge") == 0 && argc == 5) {
        const int y = std::atoi(argv[4]);
        int x = std::atoi(argv[3]);
        const QRgb colour = shot.pixel(x, y);
        while (x < shot.width() && shot.pixel(x, y) == colour)
            ++x;
        std::printf("%d\n", x);
        return 0;
    }
    if (std::strcmp(argv[2], "save") == 0 && argc == 8) {
        const QRect area(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]));
        return shot.copy(area).save(QString::fromLocal8Bit(argv[7])) ? 0 : 1;
    }
    std::fputs("xshot: unknown command\n", stderr);
    return 2;
}
