#include "platform/form.h"

#include "platform/boundary.h"
#include "platform/dialogframe.h"
#include "platform/fonts.h"
#include "platform/modality.h"
#include "platform/typeahead.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

TForm::TForm(QWidget *parent)
    : QMainWindow(parent)
{
    setFont(designFont());
}

TForm::~TForm()
{
    endModal(mrCancel);
}

void TForm::setDialogBorder()
{
    setWindowFlags((windowFlags() & Qt::WindowStaysOnTopHint) | Qt::Dialog | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint);
    // Where the window draws its frame itself, the frame comes around the designed client area.
    setFixedSize(size().grownBy(addDialogFrame(this)));
    m_fixedSize = true;
}

void TForm::setStayOnTop(bool onTop)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

int TForm::showModal()
{
    cancelMouseCapture();
    m_returnTo = FocusToReturnTo(windowToReturnTo());

    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    makeTransientForMainWindow(this);
    remapWhenMinimised(this, [this] {
        hide();
        makeTransientForMainWindow(this);
        show();
        raise();
        activateWindow();
    });
    show();
    raise();
    activateWindow();
    focusFirstTabStop();
    {
        QEventLoop loop;
        m_modalLoop = &loop;
        runModalLoop([&] {
            if (m_modalResult == mrNone)
                loop.exec();
        });
        m_modalLoop = nullptr;
    }
    endDisplay();
    return m_modalResult;
}

void TForm::endModal(int result)
{
    if (!m_modalLoop)
        return;
    m_modalResult = result;
    // At once, not when the loop returns: the keys that come with the one that closed the
    // window are handled before that, and are meant for the window that has the keyboard back.
    endDisplay();
    m_modalLoop->quit();
}

void TForm::endDisplay()
{
    if (windowModality() == Qt::NonModal)
        return;
    passKeyboardOn(this, m_returnTo.window());
    hide();
    setWindowModality(Qt::NonModal);
    m_returnTo.giveBack();
}

void TForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    focusFirstTabStop();
}

bool TForm::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // X11 keeps a window's size in device pixels when it moves to a screen of another density;
    // the size in logical pixels is set again once the move is through.
    if (event->type() == QEvent::ScreenChangeInternal && m_density != 0
        && screenDensity() != m_density && !m_densityChanging) {
        m_densityChanging = true;
        QTimer::singleShot(0, this, [this] { boundary::run([this] { keepLogicalSize(); }); });
    }
    return handled;
}

void TForm::keepLogicalSize()
{
    m_densityChanging = false;
    m_density = screenDensity();
    if (m_logicalSize.isEmpty() || size() == m_logicalSize)
        return;
    if (m_fixedSize) {
        // Set apart first: the same fixed size again would not tell the window manager anew.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(m_logicalSize);
    } else {
        resize(m_logicalSize);
    }
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_density == 0)
        m_density = screenDensity();
    // The size a move to another density gives is the platform's, not the user's.
    if (!m_densityChanging && screenDensity() == m_density)
        m_logicalSize = size();
}

// The density of the screen the window is on now. Qt 6.8 reports the resize of a move to another
// screen while the window's own ratio still has the old screen's value; the screen's is new.
qreal TForm::screenDensity() const
{
    const QScreen *now = screen();
    return now ? now->devicePixelRatio() : devicePixelRatioF();
}

void TForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (isShownModally())
        keepModalWindowShown(this, event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    // During a modal display a close request only sets the cancel result; the display then
    // hides the window itself.
    if (m_modalLoop) {
        event->ignore();
        endModal(mrCancel);
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TForm::focusFirstTabStop()
{
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->selectAll();
            return;
        }
    }
}

namespace {

class TopAlignment final : public QObject
{
public:
    explicit TopAlignment(QWidget *child)
        : QObject(child)
        , m_child(child)
    {
        child->parentWidget()->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_child->parentWidget() && event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    void follow()
    {
        const QWidget *parent = m_child->parentWidget();
        m_child->setGeometry(0, 0, parent->width(), m_child->height());
    }

    QWidget *m_child;
};

} // namespace

FormClient::FormClient(QWidget *parent)
    : QWidget(parent)
{
    setFont(designFont());
}

void alignToTop(QWidget *child)
{
    new TopAlignment(child);
}
