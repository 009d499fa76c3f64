#include "platform/typeahead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// Qt has no public way to see a key before it drops it for a blocked window.
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

using SystemEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;
using SystemKeyEvent = QWindowSystemInterfacePrivate::KeyEvent;

bool menuOpen()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr;
}

// A key press as the window system reported it, until Qt delivers it.
struct Press
{
    int key;
    quint32 scanCode;
    quint32 nativeModifiers;
    bool menuOpen; // whether a menu was open when it was pressed
    QPointer<QObject> focus; // what had the keyboard then
};

class TypeAhead final : public QObject, public QWindowSystemEventHandler
{
public:
    bool sendEvent(SystemEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> givenBack;

private:
    QWindow *windowFor(QWindow *window) const;
    void watch(QWindow *window);

    // Pressed, not yet delivered, oldest first; a shortcut takes its press for good, so a press
    // that is delivered makes every older one void.
    std::deque<Press> m_presses;
    // Releases of keys whose presses went to another receiver than the window's, by scan code.
    std::vector<std::pair<quint32, QPointer<QObject>>> m_pressedElsewhere;
};

TypeAhead *typeAhead = nullptr;

// The window a key that the window system gave `window` is for.
QWindow *TypeAhead::windowFor(QWindow *window) const
{
    if (window->type() == Qt::Popup && window->isVisible())
        return window;
    QWindow *modal = QGuiApplication::modalWindow();
    if (modal && modal != window && !modal->isAncestorOf(window, QWindow::IncludeTransients))
        return modal; // not yet given the keyboard by the window system
    if (window->isVisible())
        return window;
    // Closed before the window system moved the keyboard on.
    if (QWindow *focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return focus;
    if (givenBack && givenBack->isVisible())
        return givenBack->windowHandle();
    return window;
}

void TypeAhead::watch(QWindow *window)
{
    // Installed again each time, which Qt takes as once.
    window->installEventFilter(this);
    if (QWidget *popup = QApplication::activePopupWidget(); popup && popup->windowHandle())
        popup->windowHandle()->installEventFilter(this);
}

// Qt takes `window` for the one with the keyboard now; the window system says so only later, and
// until then the window's access keys would not act.
void takeKeyboard(QWindow *window)
{
    if (window == QGuiApplication::modalWindow() || window == QGuiApplication::focusWindow())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QWindowSystemInterface::handleFocusWindowChanged<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
#else
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
#endif
}

bool TypeAhead::sendEvent(SystemEvent *event)
{
    if (event->type == QWindowSystemInterfacePrivate::Key) {
        auto *key = static_cast<SystemKeyEvent *>(event);
        if (QWindow *window = key->window) {
            QWindow *to = windowFor(window);
            if (to != window) {
                key->window = to;
                takeKeyboard(to);
            }
            watch(to);
            if (key->keyType == QEvent::KeyPress) {
                m_presses.push_back({key->key, key->nativeScanCode, key->nativeModifiers,
                                     menuOpen(), QGuiApplication::focusObject()});
                if (m_presses.size() > 64)
                    m_presses.pop_front();
            }
        }
    }
    return QWindowSystemEventHandler::sendEvent(event);
}

// Sees each key when Qt delivers it to a window: at once, or after the screen-reader bridge has
// held it back.
bool TypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);

    // Pressed before a menu opened, for what had the keyboard then: an Alt that came with the
    // menu's access key would close the menu.
    QPointer<QObject> elsewhere;
    if (press) {
        const auto pressed
            = std::find_if(m_presses.begin(), m_presses.end(), [key](const Press &p) {
                  return p.key == key->key() && p.scanCode == key->nativeScanCode()
                      && p.nativeModifiers == key->nativeModifiers();
              });
        if (pressed != m_presses.end()) {
            if (!pressed->menuOpen && menuOpen() && pressed->focus) {
                elsewhere = pressed->focus;
                m_pressedElsewhere.emplace_back(key->nativeScanCode(), elsewhere);
            }
            m_presses.erase(m_presses.begin(), pressed + 1);
        }
    } else {
        const auto pressed
            = std::find_if(m_pressedElsewhere.begin(), m_pressedElsewhere.end(),
                           [key](const auto &p) { return p.first == key->nativeScanCode(); });
        if (pressed != m_pressedElsewhere.end()) {
            elsewhere = pressed->second;
            m_pressedElsewhere.erase(pressed);
        }
    }
    if (elsewhere) {
        QCoreApplication::sendEvent(elsewhere, key);
        return true;
    }

    // Held back while a modal window opened or closed: for the window that has the keyboard now.
    auto *window = qobject_cast<QWindow *>(watched);
    if (event->spontaneous() || !window)
        return false;
    QWindow *to = windowFor(window);
    if (to == window)
        return false;
    watch(to);
    if (to != QGuiApplication::modalWindow()) {
        takeKeyboard(to);
        if (press
            && QWindowSystemInterface::handleShortcutEvent(
                to, key->timestamp(), key->key(), key->modifiers(), key->nativeScanCode(),
                key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                key->count()))
            return true;
    }
    QCoreApplication::sendEvent(to, key);
    return true;
}

} // namespace

void installTypeAhead()
{
    if (typeAhead)
        return;
    typeAhead = new TypeAhead;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(typeAhead);
}

void removeTypeAhead()
{
    if (!typeAhead)
        return;
    delete typeAhead; // which removes it
    typeAhead = nullptr;
}

void keysGoBackTo(QWidget *window)
{
    if (typeAhead)
        typeAhead->givenBack = window;
}
