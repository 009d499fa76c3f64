// Keys typed ahead of the windows: handed over by the window system all at once, each to the
// window that had the keyboard when it was typed, before the program has moved the keyboard on,
// and once more held back as a screen reader's bridge holds them. Each must still do its work.
#include "windows.h"

#include "platform/typeahead.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <qpa/qwindowsysteminterface.h>

#include <deque>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct Stroke
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

Stroke typed(char c)
{
    return {Qt::Key(QChar::fromLatin1(c).toUpper().unicode()), Qt::NoModifier,
            QString(QChar::fromLatin1(c))};
}

// Alt held while the key goes down and up, as a keyboard reports it.
QList<Stroke> withAlt(char c)
{
    return {{Qt::Key_Alt, Qt::NoModifier, {}},
            {Qt::Key(QChar::fromLatin1(c).toUpper().unicode()), Qt::AltModifier,
             QString(QChar::fromLatin1(c))}};
}

// Hands the keys over as the window system does, queued, all to `window`; nothing is delivered
// before the program next looks at its events.
void handOver(QWindow *window, const QList<QList<Stroke>> &keys)
{
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    for (const QList<Stroke> &chord : keys) {
        for (const Stroke &down : chord)
            QWindowSystemInterface::handleKeyEvent<Delivery>(window, QEvent::KeyPress, down.key,
                                                             down.modifiers, down.text);
        for (auto up = chord.rbegin(); up != chord.rend(); ++up)
            QWindowSystemInterface::handleKeyEvent<Delivery>(
                window, QEvent::KeyRelease, up->key,
                up->key == Qt::Key_Alt ? Qt::AltModifier : up->modifiers, up->text);
    }
}

// The copy that Qt's bridge to a screen reader takes of a key the window system hands to a
// window, to post there again once the reader has had it; none for any other event.
std::unique_ptr<QKeyEvent> takenByBridge(QObject *target, QEvent *event)
{
    if (!event->spontaneous() || !qobject_cast<QWindow *>(target)
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return nullptr;
    const auto *key = static_cast<QKeyEvent *>(event);
    return std::make_unique<QKeyEvent>(
        key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
        key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
}

// What the bridge does with every key, here posting it again after every key the window system
// had queued.
class ReaderBridge final : public QObject
{
public:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        std::unique_ptr<QKeyEvent> copy = takenByBridge(target, event);
        if (!copy)
            return false;
        QCoreApplication::postEvent(target, copy.release());
        return true;
    }
};

// The same bridge with a reader that answers for one key at a time, when the test lets it go.
class HoldingBridge final : public QObject
{
public:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        std::unique_ptr<QKeyEvent> copy = takenByBridge(target, event);
        if (!copy)
            return false;
        held.emplace_back(target, std::move(copy));
        return true;
    }
    // Posts the oldest `count` keys held, and lets the program see to what it has then.
    void letGo(int count)
    {
        for (; count > 0 && !held.empty(); --count) {
            QCoreApplication::postEvent(held.front().first, held.front().second.release());
            held.pop_front();
        }
        QCoreApplication::sendPostedEvents();
    }
    std::deque<std::pair<QObject *, std::unique_ptr<QKeyEvent>>> held;
};

// The windows shown and hidden, in turn.
class WindowLog final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && qobject_cast<TForm *>(widget)
            && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            log << (event->type() == QEvent::Show ? u"shown "_s : u"hidden "_s)
                    + widget->objectName();
        return false;
    }
    QStringList log;
};

// The window system's word that `window` (none: no window of the program) has the keyboard,
// queued as the other events.
void givenTheKeyboard(QWindow *window)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QWindowSystemInterface::handleFocusWindowChanged<QWindowSystemInterface::AsynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
#else
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::AsynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
#endif
}

// The window system's word that `menu` has the keyboard, handed over after the menu has closed,
// as a busy machine may hand it over.
void wordOfTheKeyboardAfterClosing(QMenu *menu)
{
    givenTheKeyboard(menu->windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
}

// Opens `menu` and closes it, and then hands over the word that it has the keyboard.
bool closedAndThenGivenTheKeyboard(QMenu *menu)
{
    menu->popup(fMain->mapToGlobal(QPoint(10, 10)));
    if (!QTest::qWaitFor([menu] { return menu->isVisible() && menu->windowHandle(); }))
        return false;
    menu->hide();
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }))
        return false;
    wordOfTheKeyboardAfterClosing(menu);
    return true;
}

} // namespace

class tst_TypeAhead : public QObject
{
    Q_OBJECT

private slots:
    void keysTypedAhead_data();
    void keysTypedAhead();
    void accessKeyActsAsItComes_data();
    void accessKeyActsAsItComes();
    void accessKeyAfterAMenuTakenAsActiveOnceClosed();
    void keysForAClosedMenuReachItsWindow_data();
    void keysForAClosedMenuReachItsWindow();
    void aClosedMenuTakesNoKeyboard();
    void entryKeepsItsSelectionThroughALateActivation_data();
    void entryKeepsItsSelectionThroughALateActivation();
    void accessKeyActsOnceTheKeysBeforeItAreLetGo();
    void aMomentWithoutKeyboard_data();
    void aMomentWithoutKeyboard();
};

void tst_TypeAhead::keysTypedAhead_data()
{
    QTest::addColumn<bool>("heldByReader");
    QTest::newRow("as the window system hands them over") << false;
    QTest::newRow("held back as a screen reader's bridge holds them") << true;
}

// In Entry, its 0 selected: 1 and 2, Help, About closed with Enter and 3 right after; Help,
// Terms closed with Enter; Tab on to the unit box after Web Tension, where Help, Angle
// explanation opens and Enter closes it. All of it meant for the main window, where the keyboard
// was when it began.
void tst_TypeAhead::keysTypedAhead()
{
    QFETCH(bool, heldByReader);
    WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    WindowLog shown;
    for (QWidget *window : {static_cast<QWidget *>(dlgAbout), static_cast<QWidget *>(dlgTerms),
                            static_cast<QWidget *>(dlgAngExp)})
        window->installEventFilter(&shown);
    ReaderBridge bridge;
    if (heldByReader)
        qApp->installEventFilter(&bridge);

    // A Help window that a lost key left open is closed after a while, so that the run fails
    // where it would otherwise wait for good.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, this, [] {
        if (auto *open = qobject_cast<TForm *>(QApplication::activeModalWidget()))
            open->endModal(TForm::mrCancel);
    });
    connect(qApp, &QGuiApplication::focusObjectChanged, &stuck, [&stuck] {
        if (QApplication::activeModalWidget())
            stuck.start(10000);
    });

    const Stroke enter{Qt::Key_Return, Qt::NoModifier, u"\r"_s};
    const Stroke tab{Qt::Key_Tab, Qt::NoModifier, u"\t"_s};
    handOver(fMain->windowHandle(),
             {{typed('1')},
              {typed('2')},
              withAlt('h'),
              {typed('a')},
              {enter},
              {typed('3')},
              withAlt('h'),
              {typed('t')},
              {enter},
              {tab},
              {tab},
              {tab},
              withAlt('h'),
              {typed('e')},
              {enter}});
    const QStringList all{u"shown dlgAbout"_s,  u"hidden dlgAbout"_s, u"shown dlgTerms"_s,
                          u"hidden dlgTerms"_s, u"shown dlgAngExp"_s, u"hidden dlgAngExp"_s};
    QTRY_COMPARE(shown.log, all);
    QTRY_COMPARE(QApplication::focusWidget(), ui(fMain).cbUnitTen);
    QCOMPARE(ui(fMain).eEntry->text(), u"123"_s);
    QCOMPARE(ui(fMain).sbEntry->value(), 303);
}

void tst_TypeAhead::accessKeyActsAsItComes_data()
{
    QTest::addColumn<bool>("altLetGo");
    QTest::newRow("the reader has let the Alt go") << true;
    QTest::newRow("the reader still holds the Alt") << false;
}

// Tab from Entry and then Alt+H, the reader slow with the keys after the Tab's press, as Orca is
// on weston while it speaks of the field that the Tab moved to: the menu opens as the H comes,
// not once the reader lets it go, by which time the keys have gone up and weston would refuse
// the menu. The Alt that the reader lets go late leaves the menu open.
void tst_TypeAhead::accessKeyActsAsItComes()
{
    QFETCH(bool, altLetGo);
    WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    QMenu *help = ui(fMain).Help1;
    QVERIFY(help);
    ui(fMain).eEntry->setFocus();
    ReaderBridge bridge;
    qApp->installEventFilter(&bridge);
    QWindow *window = fMain->windowHandle();
    // The key is handed on by the window system; the reader lets go of all it holds if `letGo`.
    const auto key = [window](QEvent::Type type, Qt::Key code, Qt::KeyboardModifiers modifiers,
                              const QString &text, bool letGo) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, type, code, modifiers, text);
        QWindowSystemInterface::flushWindowSystemEvents();
        if (letGo)
            QCoreApplication::sendPostedEvents();
    };

    key(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, u"\t"_s, true);
    QCOMPARE(QApplication::focusWidget(), ui(fMain).eExit);
    key(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, u"\t"_s, altLetGo);
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, {}, altLetGo);
    key(QEvent::KeyPress, Qt::Key_H, Qt::AltModifier, u"h"_s, false);
    QVERIFY(help->isVisible());
    key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, {}, false);
    key(QEvent::KeyRelease, Qt::Key_H, Qt::NoModifier, u"h"_s, true);
    QVERIFY(help->isVisible());
    help->hide();
}

// The window system's word that a menu has the keyboard may come after the menu has closed. An
// access key typed next is for the main window all the same.
void tst_TypeAhead::accessKeyAfterAMenuTakenAsActiveOnceClosed()
{
    WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    QMenu *file = ui(fMain).File1;
    QMenu *help = ui(fMain).Help1;
    QVERIFY(file && help);
    QVERIFY(closedAndThenGivenTheKeyboard(file));

    handOver(fMain->windowHandle(), {withAlt('h')});
    QTRY_VERIFY(help->isVisible());
    help->hide();
}

void tst_TypeAhead::keysForAClosedMenuReachItsWindow_data()
{
    keysTypedAhead_data();
}

// Help opened from Entry and closed with Escape twice: the digits typed right after went to the
// menu while it still had the keyboard, and the word that the menu had the keyboard comes after
// it closed. They are for Entry, where the keyboard goes back.
void tst_TypeAhead::keysForAClosedMenuReachItsWindow()
{
    QFETCH(bool, heldByReader);
    WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    auto *entry = fMain->findChild<QLineEdit *>(u"eEntry"_s);
    QMenu *help = ui(fMain).Help1;
    QVERIFY(entry && help);
    entry->setFocus();
    entry->clear();
    QVERIFY(closedAndThenGivenTheKeyboard(help));
    ReaderBridge bridge;
    if (heldByReader)
        qApp->installEventFilter(&bridge);

    handOver(help->windowHandle(), {{typed('1')}, {typed('2')}, {typed('3')}});
    QTRY_COMPARE(entry->text(), u"123"_s);
}

// File opened with Alt+F and closed with Escape, the menu bar still worked from the keyboard; the
// word that the menu had the keyboard comes only now. The second Escape leaves the menu bar for
// Entry, and the F typed next is no access key there: no menu opens.
void tst_TypeAhead::aClosedMenuTakesNoKeyboard()
{
    WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    auto *entry = fMain->findChild<QLineEdit *>(u"eEntry"_s);
    QMenu *file = ui(fMain).File1;
    QVERIFY(entry && file);
    entry->setFocus();
    handOver(fMain->windowHandle(), {withAlt('f')});
    QTRY_VERIFY(file->isVisible() && file->windowHandle());
    handOver(file->windowHandle(), {{{Qt::Key_Escape, Qt::NoModifier, {}}}});
    QTRY_VERIFY(!file->isVisible());
    wordOfTheKeyboardAfterClosing(file);

    handOver(fMain->windowHandle(), {{{Qt::Key_Escape, Qt::NoModifier, {}}}, {typed('f')}});
    QTRY_COMPARE(QApplication::focusWidget(), entry);
    QWindowSystemInterface::flushWindowSystemEvents(); // the F's turn
    QVERIFY(!file->isVisible());
    QCOMPARE(QGuiApplication::focusWindow(), fMain->windowHandle());
}

void tst_TypeAhead::entryKeepsItsSelectionThroughALateActivation_data()
{
    QTest::addColumn<bool>("menuOpened");
    QTest::addColumn<QStringList>("activated");
    // Alt+H held back by the bridge, and the main window's word that it has the keyboard again
    // right behind it: the menu bar has the focus by the time Qt looks at Entry's selection.
    QTest::newRow("active again while the menu bar takes the focus")
        << true << QStringList{QString(), u"fMain"_s};
    // The word that the About window, closed already, has the keyboard comes after the main
    // window's own, and before the main window's again.
    QTest::newRow("the closed About window taking the keyboard late")
        << false << QStringList{QString(), u"fMain"_s, u"dlgAbout"_s};
}

// In Entry, its 0 selected, the main window is made active again as the window system says, late
// and more than once; with the menus done and the keyboard back in Entry, the 7 typed replaces
// the 0.
void tst_TypeAhead::entryKeepsItsSelectionThroughALateActivation()
{
    QFETCH(bool, menuOpened);
    QFETCH(QStringList, activated);
    WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    EditField *entry = ui(fMain).eEntry;
    QMenu *help = ui(fMain).Help1;
    dlgAbout->winId(); // shown and closed before
    QCOMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(entry->selectedText(), u"0"_s);
    ReaderBridge bridge;
    qApp->installEventFilter(&bridge);

    const auto windowNamed = [](const QString &name) -> QWindow * {
        if (name == u"fMain")
            return fMain->windowHandle();
        if (name == u"dlgAbout")
            return dlgAbout->windowHandle();
        return nullptr;
    };
    // Behind a key that the bridge still holds, as it held the Return that closed About, the
    // access key waits for it; F12 stands for that key, and does nothing in Entry.
    if (menuOpened)
        handOver(fMain->windowHandle(), {{{Qt::Key_F12, Qt::NoModifier, {}}}, withAlt('h')});
    for (const QString &name : activated)
        givenTheKeyboard(windowNamed(name));
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::sendPostedEvents(); // what Qt left for later after each activation
    if (menuOpened) {
        QTRY_VERIFY(help->isVisible() && help->windowHandle());
        handOver(help->windowHandle(), {{{Qt::Key_Escape, Qt::NoModifier, {}}}});
        QTRY_VERIFY(!help->isVisible());
        handOver(fMain->windowHandle(), {{{Qt::Key_Escape, Qt::NoModifier, {}}}});
    } else {
        givenTheKeyboard(fMain->windowHandle());
    }
    QTRY_COMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(entry->selectedText(), u"0"_s);
    handOver(fMain->windowHandle(), {{typed('7')}});
    QTRY_COMPARE(entry->text(), u"7"_s);
}

// A key that does something, and Alt+H right behind it while the reader still holds that key: the
// menu opens as soon as the reader lets the key go and it has done its work, not only once the
// reader lets the H go too, by which time on Wayland the H may be up and the menu refused. The
// Alt and H let go after it change nothing.
void tst_TypeAhead::accessKeyActsOnceTheKeysBeforeItAreLetGo()
{
    WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    QMenu *help = ui(fMain).Help1;
    QCOMPARE(QApplication::focusWidget(), ui(fMain).eEntry);
    HoldingBridge bridge;
    qApp->installEventFilter(&bridge);

    // F12 stands for the Return that closes a window, and does nothing in Entry.
    handOver(fMain->windowHandle(), {{{Qt::Key_F12, Qt::NoModifier, {}}}, withAlt('h')});
    QWindowSystemInterface::flushWindowSystemEvents();
    QCOMPARE(bridge.held.size(), 6U);
    bridge.letGo(1);
    QTRY_VERIFY(help->isVisible());
    bridge.letGo(5);
    QVERIFY(help->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), help);
    qApp->removeEventFilter(&bridge);
    handOver(help->windowHandle(), {{{Qt::Key_Escape, Qt::NoModifier, {}}}});
    QTRY_VERIFY(!help->isVisible());
}

void tst_TypeAhead::aMomentWithoutKeyboard_data()
{
    QTest::addColumn<bool>("windowClosed");
    QTest::addColumn<bool>("wordSince");
    QTest::addColumn<bool>("menuOpen");
    QTest::addColumn<bool>("menuStays");
    QTest::newRow("a window closed, a menu opened") << true << false << true << true;
    QTest::newRow("a window closed, no menu") << true << false << false << false;
    // The keyboard really leaves the program, as when another program's window takes it.
    QTest::newRow("a menu open") << false << false << true << false;
    QTest::newRow("a window closed long before, a menu open") << true << true << true << false;
}

// A window that had the keyboard closes, and a key typed behind the one that closed it opens a
// menu. Qt's Wayland plugin then says that no window has the keyboard, before the compositor
// gives it to the main window: the menu stays open and the program active. A word that the
// keyboard has left the program at any other time closes the menu and leaves it inactive, as Qt
// has it.
void tst_TypeAhead::aMomentWithoutKeyboard()
{
    QFETCH(bool, windowClosed);
    QFETCH(bool, wordSince);
    QFETCH(bool, menuOpen);
    QFETCH(bool, menuStays);
    WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    EditField *entry = ui(fMain).eEntry;
    QMenu *help = ui(fMain).Help1;
    QCOMPARE(QApplication::focusWidget(), entry);

    // The window system gives the keys to the window with the keyboard, until it says otherwise.
    QWindow *keysTo = fMain->windowHandle();
    QWidget closing(fMain, Qt::Window);
    if (windowClosed) {
        closing.show();
        QTRY_VERIFY(closing.isActiveWindow());
        passKeyboardOn(&closing, fMain);
        closing.hide();
        keysTo = closing.windowHandle();
    }
    if (wordSince) {
        givenTheKeyboard(fMain->windowHandle());
        QWindowSystemInterface::flushWindowSystemEvents();
        keysTo = fMain->windowHandle();
    }
    if (menuOpen) {
        handOver(keysTo, {withAlt('h')});
        QTRY_VERIFY(help->isVisible());
    }
    givenTheKeyboard(nullptr);
    QWindowSystemInterface::flushWindowSystemEvents();
    QCOMPARE(help->isVisible(), menuStays);
    if (menuStays)
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    else
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);

    givenTheKeyboard(fMain->windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
    QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    if (menuStays) {
        handOver(help->windowHandle(), {{{Qt::Key_Escape, Qt::NoModifier, {}}}});
        QTRY_VERIFY(!help->isVisible());
        handOver(fMain->windowHandle(), {{{Qt::Key_Escape, Qt::NoModifier, {}}}});
        QTRY_COMPARE(QApplication::focusWidget(), entry);
    }
}

QTEST_MAIN(tst_TypeAhead)
#include "tst_type_ahead.moc"
