#include "platform/errorbox.h"

#include "platform/application.h"
#include "platform/boundary.h"
#include "platform/form.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <utility>

namespace {

std::function<void(const ErrorBoxContent &)> presenter;

void showRealBox(const ErrorBoxContent &content)
{
    QMessageBox box(QMessageBox::Critical, content.caption, content.text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    boundary::EventLoopLevel level;
    box.exec();
}

} // namespace

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showErrorBox(const QString &message)
{
    const QPointer<QWidget> activeWindow = windowToReturnTo();
    const QPointer<QWidget> focused = activeWindow ? activeWindow->focusWidget() : nullptr;
    const ErrorBoxContent content{Application::title(), errorBoxText(message)};
    if (presenter)
        presenter(content);
    else
        showRealBox(content);
    returnTo(activeWindow, focused);
}

QWidget *windowToReturnTo()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    Application *application = Application::instance();
    return application ? application->mainForm() : nullptr;
}

void returnTo(QWidget *window, QWidget *focused)
{
    if (!window)
        return;
    window->activateWindow();
    if (focused && focused->window() == window)
        focused->setFocus(Qt::OtherFocusReason);
}

void setErrorBoxPresenter(std::function<void(const ErrorBoxContent &)> p)
{
    presenter = std::move(p);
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
