#include "platform/typeahead.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>
#include <QWindow>

// Qt has no public way to see a key before it drops it for a blocked window.
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

namespace {

using SystemEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;
using SystemKeyEvent = QWindowSystemInterfacePrivate::KeyEvent;

// A key press as the window system reported it, until it reaches its window.
struct Press
{
    quint64 number;
    int key;
    quint32 scanCode;
    quint32 nativeModifiers;
    // Its access key, to be looked up once the keys typed before it have been let go, in the
    // window it came for.
    std::shared_ptr<const QKeyEvent> shortcut;
    QPointer<QWindow> cameFor;
    bool takenAsShortcut = false;
    bool overtaken = false; // a modifier still held back when a later key was handed on
};

// A key whose press only changes the modifiers, and on its own does nothing.
bool onlyModifies(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
        || key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// On X11 a menu takes the keyboard while it is open, and Qt destroys its window as soon as it
// closes: a key that the X server gave that window before it knew drops out of Qt before it is a
// key at all. It is given to a window that Qt knows, and so, as any other, to the one it is for.
class ClosedMenuKeys final : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const auto kind = event->response_type & 0x7F;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        QWindow *known = nullptr;
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (!window->handle())
                continue; // no window of its own yet
            if (window->winId() == key->event)
                return false;
            if (!known && window->isVisible() && window->type() != Qt::Popup)
                known = window;
        }
        if (known)
            key->event = xcb_window_t(known->winId());
        return false;
    }
};

class TypeAhead final : public QObject, public QWindowSystemEventHandler
{
public:
    TypeAhead();
    ~TypeAhead() override;

    bool sendEvent(SystemEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> givenBack;
    bool keyboardPassing = false; // a window with the keyboard closed, and no word since

private:
    QWindow *windowFor(QWindow *window) const;
    void watch(QWindow *window);
    bool takenAsShortcut(QWindow *window, const QKeyEvent *key);
    void lookUpWhenFree();
    void lookUpFreed();

    // Pressed, not yet delivered, oldest first; one that never reaches a window makes no
    // difference, since a press that does makes every older one void.
    std::deque<Press> m_presses;
    quint64 m_pressed = 0; // presses so far
    quint64 m_arriving = 0; // the press that the window system is handing over now, if any
    bool m_lookingUp = false;
    bool m_lookUpQueued = false;
    ClosedMenuKeys m_closedMenuKeys;
};

// The one handler that Qt's window system interface takes, and so process-wide.
TypeAhead *typeAhead = nullptr;

TypeAhead::TypeAhead()
{
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    QCoreApplication::instance()->installNativeEventFilter(&m_closedMenuKeys);
}

// Both hooks take themselves out as they are destroyed.
TypeAhead::~TypeAhead() = default;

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
    // Qt may take the closed window for the one with the keyboard still, as it does a menu
    // whose word that it had the keyboard came after it closed: the keyboard goes back to the
    // window that the closed one belonged to.
    for (QWindow *owner = window->transientParent(); owner; owner = owner->transientParent())
        if (owner->isVisible())
            return owner;
    if (givenBack && givenBack->isVisible())
        return givenBack->windowHandle();
    return window;
}

void TypeAhead::watch(QWindow *window)
{
    // Installed again each time, which Qt takes as once.
    window->installEventFilter(this);
}

// Whether the word that a window has the keyboard is the program's own: Qt 6.8 hands it to the
// window system event handler as well.
bool takingKeyboard = false;

// A key for `window` while Qt still takes a closed window for the one with the keyboard: Qt takes
// `window` for it now. The window system says so only later, and until then the window's access
// keys would not act. A closed menu counts as well: the word that it had the keyboard may come
// after it has closed.
void takeKeyboard(QWindow *window)
{
    const QWindow *focus = QGuiApplication::focusWindow();
    if (focus == window || (focus && focus->isVisible()))
        return;
    const QScopedValueRollback taking(takingKeyboard, true);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QWindowSystemInterface::handleFocusWindowChanged<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
#else
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
#endif
}

bool TypeAhead::takenAsShortcut(QWindow *window, const QKeyEvent *key)
{
    m_lookingUp = true;
    const bool taken = QWindowSystemInterface::handleShortcutEvent(
        // The modifiers as the window system gave them: QKeyEvent reports a modifier key's own
        // as changed already.
        window, key->timestamp(), key->key(), key->QInputEvent::modifiers(), key->nativeScanCode(),
        key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
        key->count());
    m_lookingUp = false;
    return taken;
}

// Whether a window system event says which window has the keyboard.
bool givesKeyboard(const SystemEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    return event->type == QWindowSystemInterfacePrivate::FocusWindow;
#else
    return event->type == QWindowSystemInterfacePrivate::ActivatedWindow;
#endif
}

// The window that such an event gives the keyboard to; none if no window of the program has it.
QWindow *windowGivenKeyboard(SystemEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    return static_cast<QWindowSystemInterfacePrivate::FocusWindowEvent *>(event)->focused;
#else
    return static_cast<QWindowSystemInterfacePrivate::ActivatedWindowEvent *>(event)->activated;
#endif
}

bool TypeAhead::sendEvent(SystemEvent *event)
{
    // On a busy machine the word that a menu has the keyboard may come after the menu has
    // closed. Taken, it would leave the main window inactive with the menu bar still holding
    // its focus but no longer worked from the keyboard: the Escape that should leave the menu
    // bar would do nothing, and the next letter would open a menu. It is dropped.
    if (givesKeyboard(event)) {
        QWindow *given = windowGivenKeyboard(event);
        if (given && given->type() == Qt::Popup && !given->isVisible())
            return true;
        // Between destroying a window that had the keyboard and the compositor's giving it to
        // the next, Qt's Wayland plugin says that no window has it, and Qt closes every menu for
        // that: a menu opened in that moment, by a key typed behind the one that closed the
        // window, would close at once. Only the first word after such a window closed is taken
        // so; the program's own words and those about the menus do not count.
        const bool menu = given && given->type() == Qt::Popup;
        if (!takingKeyboard && !menu && std::exchange(keyboardPassing, false) && !given
            && QApplication::activePopupWidget())
            return true;
    }
    if (event->type != QWindowSystemInterfacePrivate::Key)
        return QWindowSystemEventHandler::sendEvent(event);
    auto *key = static_cast<SystemKeyEvent *>(event);
    QWindow *window = key->window;
    if (!window)
        return QWindowSystemEventHandler::sendEvent(event);
    QWindow *to = windowFor(window);
    key->window = to;
    takeKeyboard(to);
    watch(to);
    if (key->keyType != QEvent::KeyPress)
        return QWindowSystemEventHandler::sendEvent(event);
    m_presses.push_back({++m_pressed, key->key, key->nativeScanCode, key->nativeModifiers, {}, {}});
    if (m_presses.size() > 64)
        m_presses.pop_front();
    const quint64 outer = std::exchange(m_arriving, m_pressed);
    const bool sent = QWindowSystemEventHandler::sendEvent(event);
    m_arriving = outer;
    return sent;
}

// Sees each key when it reaches its window: at once, or after the screen-reader bridge has held
// it back.
bool TypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWindow *>(watched);
    if (!window)
        return false;
    // Qt looks up access keys when the window system hands a key over, and its screen-reader
    // bridge then holds the key back until the reader has had it, so an access key would act
    // before the keys typed ahead of it: while one of those is held, the access key waits until
    // the bridge has let them go. Otherwise it acts at once, as it does without the bridge. Qt's
    // Wayland plugin asks for a menu's popup grab with the serial of the last key press, and
    // weston 10 refuses it if it has sent any key event since: a menu opened only once the reader
    // let its own key go, after the keys came up, would close at once.
    if (event->type() == QEvent::ShortcutOverride && m_arriving && !m_lookingUp) {
        const auto arriving
            = std::find_if(m_presses.begin(), m_presses.end(),
                           [this](const Press &p) { return p.number == m_arriving; });
        if (arriving != m_presses.end()) {
            // A bare modifier, such as the access key's own Alt, does nothing to wait for.
            if (std::any_of(m_presses.begin(), arriving,
                            [](const Press &p) { return !onlyModifies(p.key); })) {
                arriving->shortcut.reset(static_cast<QKeyEvent *>(event)->clone());
                arriving->cameFor = window;
                event->accept();
                return true;
            }
            std::for_each(m_presses.begin(), arriving, [](Press &p) { p.overtaken = true; });
        }
    }
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);

    // Held back while a modal window opened or closed: for the window that has the keyboard now.
    QWindow *to = event->spontaneous() ? window : windowFor(window);
    watch(to);
    takeKeyboard(to); // the window it came for may have closed while the bridge held it
    if (press) {
        const auto pressed
            = std::find_if(m_presses.begin(), m_presses.end(), [key](const Press &p) {
                  return p.key == key->key() && p.scanCode == key->nativeScanCode()
                      && p.nativeModifiers == key->nativeModifiers();
              });
        if (pressed != m_presses.end()) {
            const Press found = *pressed;
            m_presses.erase(m_presses.begin(), pressed + 1);
            lookUpWhenFree();
            // Too late to do anything but harm: an Alt reaching the menu that the key after it
            // opened closes it. An access key looked up already has done its work.
            if (found.overtaken || found.takenAsShortcut)
                return true;
            if (found.shortcut && takenAsShortcut(to, key))
                return true;
        }
    }
    if (to == window)
        return false;
    QCoreApplication::sendEvent(to, key);
    return true;
}

// Once the keys typed before a waiting access key have been let go, it is looked up right after
// the last of them has done its work, rather than when the bridge lets it go as well: on Wayland
// its menu must be asked for before the key comes up.
void TypeAhead::lookUpWhenFree()
{
    if (m_lookUpQueued)
        return;
    m_lookUpQueued = true;
    QMetaObject::invokeMethod(this, &TypeAhead::lookUpFreed, Qt::QueuedConnection);
}

void TypeAhead::lookUpFreed()
{
    m_lookUpQueued = false;
    const auto waiting = std::find_if(m_presses.begin(), m_presses.end(),
                                      [](const Press &p) { return !onlyModifies(p.key); });
    if (waiting == m_presses.end() || !waiting->shortcut || !waiting->cameFor)
        return;
    const std::shared_ptr<const QKeyEvent> key = std::move(waiting->shortcut);
    QWindow *to = windowFor(waiting->cameFor);
    watch(to);
    takeKeyboard(to);
    if (!takenAsShortcut(to, key.get()))
        return; // handed on as a key when the bridge lets it go
    waiting->takenAsShortcut = true;
    std::for_each(m_presses.begin(), waiting, [](Press &p) { p.overtaken = true; });
}

} // namespace

void installTypeAhead()
{
    if (typeAhead)
        return;
    typeAhead = new TypeAhead;
}

void removeTypeAhead()
{
    if (!typeAhead)
        return;
    delete typeAhead;
    typeAhead = nullptr;
}

void keysGoBackTo(QWidget *window)
{
    if (typeAhead)
        typeAhead->givenBack = window;
}

void passKeyboardOn(QWidget *closing, QWidget *next)
{
    if (typeAhead && closing && closing->isActiveWindow())
        typeAhead->keyboardPassing = true;
    // Qt's off-screen platform answers for X11 too, with a connection of its own or none.
    const auto *x11 = QGuiApplication::platformName() == u"xcb"
        ? qApp->nativeInterface<QNativeInterface::QX11Application>()
        : nullptr;
    if (!x11 || !x11->connection() || !closing || !next || next == closing
        || !closing->isActiveWindow() || !next->isVisible() || next->isMinimized()
        || !next->windowHandle() || !next->windowHandle()->handle())
        return;
    // A client whose window has the keyboard may give it to another of its windows (ICCCM 4.1.7).
    // At the server's current time, not the closing key's: a key that a screen reader's bridge
    // held back can be older than the window's getting the keyboard, and the server would
    // ignore the request. It is made only while Qt has the closing window active.
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(next->winId()),
                        XCB_CURRENT_TIME);
}
