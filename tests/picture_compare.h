#pragma once

// Whether two generated pictures show the same drawing. Qt's raster engine and its colour
// conversions take other vector paths on other processors and Qt versions, which moves a
// half-transparent edge pixel by a unit or two; a moved line or another colour moves far more.

#include <QImage>
#include <algorithm>
#include <cmath>

struct PictureDifference
{
    bool sameSize = false;
    int largest = 0; // the largest difference of one channel, premultiplied, in 0..255
    int pixels = 0; // how many pixels differ at all
};

// Colours are compared as they are seen, premultiplied by their alpha, so that the colour of a
// nearly transparent pixel, which nobody sees, counts only as much as it shows.
inline PictureDifference comparePictures(const QImage &a, const QImage &b)
{
    PictureDifference difference;
    if (a.size() != b.size())
        return difference;
    difference.sameSize = true;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < first.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            if (p[x] == q[x])
                continue;
            ++difference.pixels;
            const auto seen = [](QRgb c, int channel) { return channel * qAlpha(c) / 255.0; };
            const double d = std::max({
                double(std::abs(qAlpha(p[x]) - qAlpha(q[x]))),
                std::abs(seen(p[x], qRed(p[x])) - seen(q[x], qRed(q[x]))),
                std::abs(seen(p[x], qGreen(p[x])) - seen(q[x], qGreen(q[x]))),
                std::abs(seen(p[x], qBlue(p[x])) - seen(q[x], qBlue(q[x]))),
            });
            difference.largest = std::max(difference.largest, int(std::ceil(d - 1e-9)));
        }
    }
    return difference;
}

inline bool samePicture(const QImage &a, const QImage &b, int tolerance = 2)
{
    const PictureDifference d = comparePictures(a, b);
    return d.sameSize && d.largest <= tolerance;
}
