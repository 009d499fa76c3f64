// Tells whether two picture files show the same drawing, within what processors and Qt versions
// change (see picture_compare.h). Usage: picture-diff EXPECTED ACTUAL; status 0 when they do.
#include "picture_compare.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture-diff EXPECTED ACTUAL\n");
        return 2;
    }
    const QImage expected(QString::fromLocal8Bit(argv[1]));
    const QImage actual(QString::fromLocal8Bit(argv[2]));
    if (expected.isNull() || actual.isNull()) {
        std::fprintf(stderr, "picture-diff: cannot read %s\n",
                     expected.isNull() ? argv[1] : argv[2]);
        return 2;
    }
    const PictureDifference d = comparePictures(expected, actual);
    if (!d.sameSize) {
        std::printf("%dx%d instead of %dx%d\n", actual.width(), actual.height(), expected.width(),
                    expected.height());
        return 1;
    }
    if (d.pixels)
        std::printf("%d pixels differ, by %d at most\n", d.pixels, d.largest);
    return samePicture(expected, actual) ? 0 : 1;
}
