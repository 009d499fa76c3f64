#include "platform/dialogframe.h"

#include "platform/modality.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace {

// As Qt draws its own title bar on Wayland, so that a dialog looks like the main window there.
constexpr QMargins frameMargins(3, 30, 3, 3);
constexpr QRect iconPlace(8, 4, 22, 22);
constexpr int titlePixelSize = 14;
constexpr Qt::WindowFlags buttonHints
    = Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint;

// Lies under the window's contents, all over it, and draws only the margins around them.
class DialogFrame final : public QWidget
{
public:
    explicit DialogFrame(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("dialogFrame"));
        setFocusPolicy(Qt::NoFocus);
        window->installEventFilter(this);
        setGeometry(window->rect());
        lower();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parentWidget())
            return false;
        switch (event->type()) {
        case QEvent::Resize: setGeometry(parentWidget()->rect()); break;
        case QEvent::ChildAdded: lower(); break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::ActivationChange: update(); break;
        default: break;
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect whole = rect();
        const QRect inside = whole.marginsRemoved(frameMargins);
        painter.setClipRegion(QRegion(whole).subtracted(inside));
        painter.fillRect(whole, palette().color(QPalette::Active, QPalette::Window));

        // An outline, so that a dialog over the main window stands apart from it.
        painter.setPen(palette().color(QPalette::Active, QPalette::Mid));
        painter.drawRect(whole.adjusted(0, 0, -1, -1));

        const QIcon icon = window()->windowIcon();
        if (!icon.isNull())
            icon.paint(&painter, iconPlace);
        QFont font = painter.font();
        font.setPixelSize(titlePixelSize);
        painter.setFont(font);
        painter.setPen(
            palette().color(window()->isActiveWindow() ? QPalette::Active : QPalette::Disabled,
                            QPalette::WindowText));
        // Centred over the whole width, as far as it clears the icon.
        const QRect titleBar(0, 0, whole.width(), frameMargins.top());
        const int room = whole.width() - 2 * (iconPlace.right() + 1 + 5);
        const QString title
            = painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, room);
        painter.drawText(titleBar, Qt::AlignCenter | Qt::TextSingleLine, title);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && event->position().y() < frameMargins.top()) {
            if (QWindow *handle = window()->windowHandle())
                handle->startSystemMove();
        }
    }
};

} // namespace

QMargins addDialogFrame(QWidget *window)
{
    if (!onWayland())
        return {};
    // Without the hints for buttons, which would make Qt take the frame back.
    window->setWindowFlags((window->windowFlags() & ~buttonHints) | Qt::FramelessWindowHint);
    window->setContentsMargins(frameMargins);
    new DialogFrame(window);
    return frameMargins;
}
