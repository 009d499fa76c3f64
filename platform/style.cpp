#include "platform/style.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

#include <cmath>

namespace {

// The rectangle with its edges moved to the nearest edges of device pixels, so that filling it
// paints whole device pixels: a line of one logical pixel is one or two device pixels wide at a
// density of 1.5, but the same along its whole length, and never reaches into its neighbour.
QRectF onDevicePixels(const QPainter &painter, const QRectF &rect)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !toDevice.isInvertible())
        return rect;
    const QRectF device = toDevice.mapRect(rect);
    const QRectF whole(QPointF(std::round(device.left()), std::round(device.top())),
                       QPointF(std::round(device.right()), std::round(device.bottom())));
    return toDevice.inverted().mapRect(whole);
}

void fill(QPainter *painter, const QRectF &rect, const QColor &color)
{
    painter->fillRect(onDevicePixels(*painter, rect), color);
}

// One bevel of a boxed frame, one logical pixel wide: top and left in one colour, bottom and
// right in the other, as the platform's shaded rectangle lays them.
void bevel(QPainter *painter, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    fill(painter, QRectF(r.left(), r.top(), r.width() - 1, 1), topLeft);
    fill(painter, QRectF(r.left(), r.top(), 1, r.height() - 1), topLeft);
    fill(painter, QRectF(r.left(), r.bottom(), r.width(), 1), bottomRight);
    fill(painter, QRectF(r.right(), r.top(), 1, r.height()), bottomRight);
}

// The menu bar's overflow chevron, Qt's own pictures read when it is first drawn: every menu bar
// asks for it as it is made, and its button shows only when the menus do not fit. They are PNG
// files, read as such: a reader that finds the format itself loads every image-format plugin.
class ChevronEngine final : public QIconEngine
{
public:
    explicit ChevronEngine(Qt::LayoutDirection direction)
        : m_direction(direction)
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pictures().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return pictures().pixmap(size, scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        pictures().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pictures().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return pictures().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new ChevronEngine(m_direction); }

private:
    const QIcon &pictures()
    {
        if (!m_read) {
            m_read = true;
            const char *const side = m_direction == Qt::RightToLeft ? "-rtl" : "";
            const QString name = QString::fromLatin1(
                ":/qt-project.org/styles/commonstyle/images/toolbar-ext-h%1-%2.png");
            for (int size : {8, 16, 32}) {
                QImageReader reader(name.arg(QLatin1String(side)).arg(size), "png");
                reader.setAutoDetectImageFormat(false);
                if (const QImage image = reader.read(); !image.isNull())
                    m_pictures.addPixmap(QPixmap::fromImage(image));
            }
        }
        return m_pictures;
    }

    Qt::LayoutDirection m_direction;
    bool m_read = false;
    QIcon m_pictures;
};

// Where a group box's caption and frame lie, in the box's own coordinates.
struct GroupBoxParts
{
    QRect caption; // the text with a small gap in the frame line on either side
    QRect frame;
};

GroupBoxParts groupBoxParts(const QStyleOptionGroupBox &option)
{
    const QRect box = option.rect;
    const int height = option.fontMetrics.height();
    GroupBoxParts parts;
    if (!option.text.isEmpty()) {
        const int width = option.fontMetrics.size(Qt::TextShowMnemonic, option.text).width();
        parts.caption = QRect(box.left() + 6, box.top(), width + 4, height);
    }
    parts.frame = box.adjusted(0, option.text.isEmpty() ? 0 : height / 2, 0, 0);
    return parts;
}

// The platform's group box frame: a faint grey line with softened corners around a faint tint.
void drawGroupBoxFrame(QPainter *painter, const QRect &frame)
{
    const QColor line(117, 117, 117, 50);
    const int l = frame.left(), t = frame.top(), w = frame.width(), h = frame.height();
    fill(painter, QRectF(l + 1, t + 1, w - 2, h - 2), QColor(0, 0, 0, 3));
    fill(painter, QRectF(l + 1, t, w - 2, 1), line);
    fill(painter, QRectF(l + 1, t + h - 1, w - 2, 1), line);
    fill(painter, QRectF(l, t + 1, 1, h - 2), line);
    fill(painter, QRectF(l + w - 1, t + 1, 1, h - 2), line);
}

} // namespace

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                      QPainter *painter, const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const GroupBoxParts parts = groupBoxParts(*box);
    if (box->subControls & SC_GroupBoxFrame) {
        // The frame line stops short of the caption on either side.
        painter->save();
        painter->setClipRegion(QRegion(box->rect).subtracted(parts.caption), Qt::IntersectClip);
        drawGroupBoxFrame(painter, parts.frame);
        painter->restore();
    }
    if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
        int alignment = Qt::TextShowMnemonic | Qt::AlignCenter;
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
            alignment |= Qt::TextHideMnemonic;
        proxy()->drawItemText(painter, parts.caption, alignment, box->palette,
                              box->state & State_Enabled, box->text, QPalette::WindowText);
    }
}

QRect ProgramStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                   SubControl part, const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control == CC_GroupBox && box && !(box->subControls & SC_GroupBoxCheckBox)) {
        const GroupBoxParts parts = groupBoxParts(*box);
        switch (part) {
        case SC_GroupBoxFrame: return parts.frame;
        case SC_GroupBoxLabel: return parts.caption;
        case SC_GroupBoxContents:
            return parts.frame.adjusted(1, parts.caption.bottom() + 1 - parts.frame.top(), -1, -1);
        default: break;
        }
    }
    return QProxyStyle::subControlRect(control, option, part, widget);
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element == CE_ShapedFrame && frame && frame->frameShape == QFrame::Box
        && frame->lineWidth == 1 && frame->midLineWidth == 0
        && (frame->state & (State_Sunken | State_Raised))) {
        // A raised outer bevel with a lowered inner one, or the other way round when sunken.
        const QColor light = frame->palette.light().color();
        const QColor dark = frame->palette.dark().color();
        const bool sunken = frame->state & State_Sunken;
        painter->save();
        bevel(painter, frame->rect, sunken ? dark : light, sunken ? light : dark);
        bevel(painter, frame->rect.adjusted(1, 1, -1, -1), sunken ? light : dark,
              sunken ? dark : light);
        painter->restore();
        return;
    }
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element == CE_MenuBarItem && item && (item->state & State_Selected)
        && !(item->state & State_Sunken) && widget && widget->hasFocus()) {
        // The menu bar has the keyboard: its current menu is shown as chosen, or a user could
        // not see where the keys go once a menu closes without a choice.
        QStyleOptionMenuItem chosen = *item;
        chosen.state |= State_Sunken;
        QProxyStyle::drawControl(element, &chosen, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize ProgramStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                     const QSize &size, const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem && qobject_cast<const QComboBox *>(widget)) {
        const QVariant itemHeight = widget->property("itemHeight");
        if (itemHeight.isValid())
            result.setHeight(int(std::lround(itemHeight.toInt() * widget->logicalDpiY() / 96.0)));
    }
    return result;
}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton) {
        const Qt::LayoutDirection direction
            = option ? option->direction : QGuiApplication::layoutDirection();
        return QIcon(new ChevronEngine(direction));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
