#include "platform/canvas.h"

#include "platform/fonts.h"

#include "core/exceptions.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>
#include <utility>

namespace {

QPen strokePen(QColor color, int width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Angle of the ray from the centre through a point, in degrees counter-clockwise on screen.
double rayAngle(QPointF centre, int x, int y)
{
    return std::atan2(centre.y() - y, x - centre.x()) * 180.0 / std::numbers::pi;
}

// Enough device pixels to cover the logical size, also where the ratio is fractional.
QSize devicePixels(QSize size, qreal devicePixelRatio)
{
    return {int(std::ceil(size.width() * devicePixelRatio - 1e-9)),
            int(std::ceil(size.height() * devicePixelRatio - 1e-9))};
}

} // namespace

Canvas::Canvas(QSize size, int dotsPerInch, qreal devicePixelRatio)
    : m_size(size)
    , m_devicePixelRatio(devicePixelRatio)
    , m_dotsPerMeter(int(std::lround(dotsPerInch / 0.0254)))
    , m_measure(1, 1, QImage::Format_RGB32)
    , m_font(resolveFont(m_fontName, m_fontSize))
{
    // A bitmap that no memory could hold is refused where the picture is begun, rather than
    // leaving a picture that is never drawn; the bitmap itself is made only when it is wanted.
    const QSize pixels = devicePixels(size, devicePixelRatio);
    if (qint64(pixels.width()) * pixels.height() * 4 > (qint64(1) << 47))
        throw EOutOfMemory();
    m_measure.setDotsPerMeterX(m_dotsPerMeter);
    m_measure.setDotsPerMeterY(m_dotsPerMeter);
}

const QImage &Canvas::image() const
{
    if (!m_made) {
        m_made = true;
        m_image = QImage(devicePixels(m_size, m_devicePixelRatio), QImage::Format_RGB32);
        m_image.setDevicePixelRatio(m_devicePixelRatio);
        m_image.setDotsPerMeterX(m_dotsPerMeter);
        m_image.setDotsPerMeterY(m_dotsPerMeter);
        m_image.fill(Qt::white);
        for (const Operation &operation : m_pending) {
            QPainter painter(&m_image);
            operation(painter);
        }
        m_pending.clear();
    }
    return m_image;
}

bool Canvas::paintKept(QPainter &painter) const
{
    if (m_made || m_devicePixelRatio != std::floor(m_devicePixelRatio))
        return false;
    painter.fillRect(QRect(QPoint(), m_size), Qt::white);
    for (const Operation &operation : m_pending) {
        // Each operation starts from a painter's first state, as on the bitmap.
        painter.save();
        operation(painter);
        painter.restore();
    }
    return true;
}

void Canvas::draw(Operation operation)
{
    // A canvas drawn on again and again before anyone looks keeps only a few operations.
    constexpr std::size_t mostKept = 64;
    if (!m_made && m_pending.size() < mostKept) {
        m_pending.push_back(std::move(operation));
        return;
    }
    image();
    QPainter painter(&m_image);
    operation(painter);
}

void Canvas::setFontName(const QString &family)
{
    m_fontName = family;
    m_font = resolveFont(m_fontName, m_fontSize);
}

void Canvas::setFontSize(int points)
{
    m_fontSize = points;
    m_font = resolveFont(m_fontName, m_fontSize);
}

void Canvas::moveTo(int x, int y)
{
    m_pos = QPoint(x, y);
}

void Canvas::lineTo(int x, int y)
{
    const QPoint from = m_pos, to(x, y);
    draw([pen = strokePen(m_penColor, m_penWidth), from, to](QPainter &painter) {
        painter.setPen(pen);
        painter.drawLine(from, to);
    });
    changedStroke(QRect(from, to).normalized());
    m_pos = to;
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    const QRectF bounds = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    draw([pen = strokePen(m_penColor, m_penWidth), bounds](QPainter &painter) {
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(bounds);
    });
    changedStroke(bounds.toAlignedRect());
}

void Canvas::arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const QRectF bounds = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    const double start = rayAngle(bounds.center(), x3, y3);
    double span = rayAngle(bounds.center(), x4, y4) - start;
    while (span <= 0)
        span += 360;
    draw([pen = strokePen(m_penColor, m_penWidth), bounds, from = int(std::lround(start * 16)),
          length = int(std::lround(span * 16))](QPainter &painter) {
        painter.setPen(pen);
        painter.drawArc(bounds, from, length);
    });
    changedStroke(bounds.toAlignedRect());
}

void Canvas::textOut(int x, int y, const QString &text)
{
    // Measured when it is drawn: a text drawn before the bitmap exists loads its font only then.
    const auto write = [at = QPoint(x, y), font = m_font, text](QPainter &painter) {
        const QFontMetrics metrics(font, painter.device());
        painter.fillRect(QRect(at, QSize(metrics.horizontalAdvance(text), metrics.height())),
                         Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(at.x(), at.y() + metrics.ascent(), text);
    };
    if (!m_made) {
        draw(write);
        changed(QRect(QPoint(), m_size));
        return;
    }
    const QFontMetrics metrics(m_font, &m_measure);
    draw(write);
    changed(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()));
}

int Canvas::textWidth(const QString &text) const
{
    return QFontMetrics(m_font, &m_measure).horizontalAdvance(text);
}

int Canvas::textHeight(const QString &) const
{
    return QFontMetrics(m_font, &m_measure).height();
}

void Canvas::setChangeHandler(std::function<void(const QRect &)> handler)
{
    m_changeHandler = std::move(handler);
}

// A stroke reaches half the pen's width beyond its path, and a pixel more for rounding.
void Canvas::changedStroke(const QRect &path)
{
    const int margin = m_penWidth / 2 + 2;
    changed(path.adjusted(-margin, -margin, margin, margin));
}

void Canvas::changed(const QRect &area)
{
    if (m_changeHandler)
        m_changeHandler(area.intersected(QRect(QPoint(), m_size)));
}
