#pragma once

// The pictures the diagrams must show, drawn here with QPainter straight from the numbers of
// the windows' layouts and of the diagrams' geometry, at any device pixel ratio. Nothing of the
// program's drawing is used: neither its canvas nor its geometry constants nor its formulas.
//
// How the platform draws, as these pictures assume it: a new bitmap is white; strokes are
// aliased, with round ends and joins, in pens whose widths are logical pixels; an ellipse is
// outlined with the pen and filled with the brush (white); an arc runs counter-clockwise from
// the ray through its third point to the ray through its fourth, in whole sixteenths of a
// degree; a text sits on a box of the brush colour the size of its cell; "Arial" is Liberation
// Sans and "Arial black" its heaviest weight; fonts are sized at 96 dots per inch.

#include "result_model.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cmath>
#include <numbers>

namespace expected {

// A white bitmap of a logical size at a device pixel ratio, as an image control is given.
inline QImage whiteBitmap(QSize size, qreal ratio)
{
    QImage image(int(std::ceil(size.width() * ratio - 1e-9)),
                 int(std::ceil(size.height() * ratio - 1e-9)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const int dotsPerMeter = int(std::lround(96 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

inline QPen pen(const QColor &color, int width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The roller diagram with two web lines between whole pixels: the roller of radius 100 about
// (298, 244) and the lines, in black, 4 pixels wide.
inline QImage roller(qreal ratio, const QLine &entry, const QLine &exit)
{
    QImage image = whiteBitmap(QSize(598, 544), ratio);
    QPainter painter(&image);
    painter.setPen(pen(Qt::black, 4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(198, 144, 200, 200));
    painter.drawLine(entry);
    painter.drawLine(exit);
    return image;
}

// The same for an entry and an exit angle in degrees: the result model's web lines, their ends
// truncated to whole pixels.
inline QImage roller(qreal ratio, double entryDegrees, double exitDegrees)
{
    const auto pixels = [](const model::WebLine &line) {
        return QLine(int(line.x1), int(line.y1), int(line.x2), int(line.y2));
    };
    return roller(ratio, pixels(model::entryLine(model::radians(entryDegrees))),
                  pixels(model::exitLine(model::radians(exitDegrees))));
}

inline QFont labelFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    return font;
}

inline QFont titleFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setWeight(QFont::Black);
    font.setPointSize(12);
    return font;
}

// The size of "0" in the labels' font, in logical pixels.
inline QSize zeroSize()
{
    const QImage measure = whiteBitmap(QSize(1, 1), 1);
    const QFontMetrics metrics(labelFont(), &measure);
    return {metrics.horizontalAdvance(QStringLiteral("0")), metrics.height()};
}

inline void text(QPainter &painter, const QFont &font, int x, int y, const QString &text)
{
    const QFontMetrics metrics(font, painter.device());
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
    painter.setFont(font);
    painter.drawText(x, y + metrics.ascent(), text);
}

inline void stroke(QPainter &painter, QPoint from, QPoint to)
{
    painter.drawLine(from, to);
}

// Degrees counter-clockwise on the screen of the ray from the centre (152, 152) through a point.
inline double rayDegrees(QPoint through)
{
    return std::atan2(152.0 - through.y(), through.x() - 152.0) * 180 / std::numbers::pi;
}

// One of the two angle explanation diagrams (305 x 305), in the order of its drawing steps.
inline QImage explanation(qreal ratio, bool entry)
{
    QImage image = whiteBitmap(QSize(305, 305), ratio);
    QPainter painter(&image);
    const QSize zero = zeroSize();
    const int w = zero.width(), h = zero.height();

    painter.setPen(pen(Qt::black, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(82, 82, 140, 140));
    stroke(painter, {12, 152}, {292, 152});
    stroke(painter, {292, 152}, {282, 142});
    stroke(painter, {292, 152}, {282, 162});
    painter.setPen(Qt::black);
    if (entry) {
        text(painter, labelFont(), 292 - w, 142 - h, QStringLiteral("0"));
        text(painter, labelFont(), 12, 147 - h, QStringLiteral("180"));
        text(painter, labelFont(), 12, 157, QStringLiteral("-180"));
    } else {
        text(painter, labelFont(), 292 - w, 162, QStringLiteral("0"));
        text(painter, labelFont(), 12, 147 - h, QStringLiteral("-180"));
    }
    painter.setPen(pen(Qt::black, 2));
    stroke(painter, {152, 292}, {152, 12});
    stroke(painter, {152, 12}, {142, 22});
    stroke(painter, {152, 12}, {162, 22});
    painter.setPen(Qt::black);
    text(painter, labelFont(), 172, 12, entry ? QStringLiteral("90") : QStringLiteral("-270"));
    text(painter, labelFont(), 162, 292 - h, QStringLiteral("-90"));
    text(painter, titleFont(), 10, 10,
         entry ? QStringLiteral("Entry angle:") : QStringLiteral("Exit angle:"));

    // The example angle: the arc's end and the arrow's tip at radius 100 and 140.
    const double a = entry ? 0.7853981633974483 : -2.356194490192345;
    const QPoint arcEnd(int(std::cos(a) * 100 + 152), int(152 - std::sin(a) * 100));
    const QPoint tip(int(std::cos(a) * 140 + 152), int(152 - std::sin(a) * 140));
    const QPoint from = entry ? QPoint(252, 152) : arcEnd;
    const QPoint to = entry ? arcEnd : QPoint(252, 152);
    double span = rayDegrees(to) - rayDegrees(from);
    while (span <= 0)
        span += 360;
    painter.setPen(pen(QColor(0, 255, 0), 2));
    painter.drawArc(QRectF(52, 52, 200, 200), int(std::lround(rayDegrees(from) * 16)),
                    int(std::lround(span * 16)));
    stroke(painter, arcEnd, arcEnd + QPoint(10, 0));
    stroke(painter, arcEnd, arcEnd + QPoint(0, 10));
    stroke(painter, {152, 152}, tip);
    stroke(painter, tip, tip + QPoint(entry ? -10 : 10, 0));
    stroke(painter, tip, tip + QPoint(0, entry ? 10 : -10));
    return image;
}

} // namespace expected
