#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// A drawing surface over an image that keeps its pen, brush, font and current position between
// calls, as a window's bitmap canvas does. Drawing is aliased, so a stroke repeated in another
// colour with the same integer end points covers exactly the same pixels.
//
// A new canvas is white, with a solid black pen of width 1 and a black font; shapes are filled
// and texts boxed in white.
// Font sizes in points follow the dots per inch the canvas is made for.
//
// Coordinates, pen widths and text sizes are logical pixels. On a screen of a higher density the
// bitmap has that many device pixels more (its device pixel ratio), and every stroke is drawn at
// the device's resolution, its pen widened in proportion.
//
// The bitmap is made when the picture is first asked for, or once a few dozen operations wait;
// until then the operations are kept, and they are drawn on it then, in their order. A window
// drawn before it is shown, or never shown, costs no bitmap memory before its pictures are wanted,
// and a view at a whole-number density paints the kept operations itself until then.
// A bitmap larger than any memory could hold raises EOutOfMemory when the canvas is made.
class Canvas final
{
    Q_DISABLE_COPY_MOVE(Canvas)

public:
    explicit Canvas(QSize size, int dotsPerInch = 96, qreal devicePixelRatio = 1);

    void setPenColor(QColor color) { m_penColor = color; }
    void setPenWidth(int width) { m_penWidth = width; }
    void setFontName(const QString &family);
    void setFontSize(int points);

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    // Outlined with the pen and filled in white, inscribed in (x1, y1)-(x2, y2).
    void ellipse(int x1, int y1, int x2, int y2);
    // Unfilled part of that ellipse running counter-clockwise from the ray through (x3, y3) to
    // the ray through (x4, y4); the current position stays where it is.
    void arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // The text with the top-left corner of its cell at (x, y), on a white box.
    void textOut(int x, int y, const QString &text);
    int textWidth(const QString &text) const;
    int textHeight(const QString &text) const;

    // The bitmap, with the device pixel ratio the canvas was made for.
    const QImage &image() const;
    // Where no bitmap is made yet and the density is a whole number, draws the picture with the
    // painter, whose device pixels then meet the bitmap's one to one, and returns true.
    bool paintKept(QPainter &painter) const;
    qreal devicePixelRatio() const { return m_devicePixelRatio; }

    // Told the area that each operation changed, so a view can repaint just that.
    void setChangeHandler(std::function<void(const QRect &)> handler);

private:
    using Operation = std::function<void(QPainter &)>;
    void draw(Operation operation);
    void changedStroke(const QRect &path);
    void changed(const QRect &area);

    QSize m_size;
    qreal m_devicePixelRatio;
    int m_dotsPerMeter;
    QImage m_measure; // one pixel at the canvas's dots per inch, for the text's metrics
    mutable bool m_made = false;
    mutable QImage m_image;
    mutable std::vector<Operation> m_pending;
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    QString m_fontName;
    int m_fontSize = 10;
    QFont m_font;
    QPoint m_pos;
    std::function<void(const QRect &)> m_changeHandler;
};
