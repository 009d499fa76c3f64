#include "platform/modality.h"

#include "platform/boundary.h"
#include "platform/typeahead.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace {
// Process-wide, as the active window is: the modal display, the error box and the focus that
// goes back reach it from wherever they are called, the boundary's reporter among them.
QPointer<QWidget> theMainWindow;
// The widget that had the focus before a menu bar took it for its menu.
QPointer<QWidget> beforeMenuBar;
} // namespace

void setMainWindow(QWidget *window)
{
    theMainWindow = window;
    if (window) {
        QObject::connect(qApp, &QApplication::focusChanged, window, [](QWidget *old, QWidget *now) {
            if (old && qobject_cast<QMenuBar *>(now) && !qobject_cast<QMenuBar *>(old))
                beforeMenuBar = old;
        });
    }
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(u"wayland");
}

QWidget *windowToReturnTo()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return theMainWindow;
}

FocusToReturnTo::FocusToReturnTo(QWidget *window)
    : m_window(window)
    , m_focused(window ? window->focusWidget() : nullptr)
{
    // A menu bar holds the focus only while its menu is used, and may still hold it when the
    // menu's command opens a window (keys held back by a screen reader's bridge bring that
    // about); the focus goes back where it was before.
    if (qobject_cast<QMenuBar *>(m_focused.data()) && beforeMenuBar
        && beforeMenuBar->window() == window)
        m_focused = beforeMenuBar;
}

void FocusToReturnTo::giveBack() const
{
    QWidget *window = m_window;
    QWidget *focused = m_focused;
    if (!window)
        return;
    keysGoBackTo(window);
    window->activateWindow();
    if (focused && focused->window() == window)
        focused->setFocus(Qt::OtherFocusReason);
}

void cancelMouseCapture()
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    // A press gives the pressed widget an implicit grab that mouseGrabber() does not show; a
    // scroll bar then keeps tracking its thumb or repeating its arrow until it sees a release.
    // One that holds nothing ignores the release; with no button down none holds anything, and
    // a rejected key (the commonest report) skips the walk over every widget.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    const auto widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        auto *bar = qobject_cast<QScrollBar *>(widget);
        if (!bar || !bar->isVisible())
            continue;
        const QPointF inside(bar->width() / 2.0, bar->height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, bar->mapToGlobal(inside),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    }
}

void runModalLoop(const std::function<void()> &exec)
{
    boundary::EventLoopLevel level;
    // On Wayland Qt's title bar lets the main window be minimised under a modal window, and
    // nothing there brings a minimised window back: once the display is over, the main window
    // is shown again as a new window, maximised if it was, so that the program is never left
    // without one.
    bool mainMinimised = false;
    QObject watch;
    QWidget *main = theMainWindow;
    bool mainMaximised = main && main->isMaximized();
    if (main && main->windowHandle() && onWayland()) {
        QObject::connect(main->windowHandle(), &QWindow::windowStateChanged, &watch,
                         [&mainMinimised, &mainMaximised](Qt::WindowState state) {
                             // Qt takes a minimised window for a normal one at once.
                             if (mainMinimised)
                                 return;
                             if (state == Qt::WindowMinimized)
                                 mainMinimised = true;
                             else
                                 mainMaximised = state == Qt::WindowMaximized;
                         });
    }
    exec();
    main = theMainWindow;
    if (!mainMinimised || !main || !main->isVisible())
        return;
    main->hide();
    if (mainMaximised)
        main->showMaximized();
    else
        main->showNormal();
    main->raise();
    main->activateWindow();
}

void makeTransientForMainWindow(QWidget *window)
{
    QWidget *main = theMainWindow;
    if (!main || main == window || !window->isWindow())
        return;
    // A window's native handle may be made anew when its flags change, so this is done each
    // time the window is shown, before it is mapped.
    window->winId();
    main->winId();
    if (window->windowHandle() && main->windowHandle())
        window->windowHandle()->setTransientParent(main->windowHandle());
}

void keepModalWindowShown(QWidget *window, QEvent *event)
{
    if (event->type() != QEvent::WindowStateChange || !window->isMinimized())
        return;
    QTimer::singleShot(0, window, [window] {
        if (window->isMinimized() && window->isVisible()) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
}

void remapWhenMinimised(QWidget *window, const std::function<void()> &remap)
{
    if (!onWayland())
        return;
    window->winId();
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    delete window->findChild<QObject *>(QStringLiteral("minimiseWatch"),
                                        Qt::FindDirectChildrenOnly);
    auto *watch = new QObject(window);
    watch->setObjectName(QStringLiteral("minimiseWatch"));
    // The plugin tells of the minimisation only by this signal: the window's state is made
    // normal again at once, with no change event for the widget.
    QObject::connect(
        handle, &QWindow::windowStateChanged, watch, [window, watch, remap](Qt::WindowState state) {
            if (state != Qt::WindowMinimized || !window->isVisible() || !window->isModal())
                return;
            QTimer::singleShot(0, watch, [remap] { boundary::run(remap); });
        });
}
