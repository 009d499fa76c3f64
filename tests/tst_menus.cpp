// The main window's menus: what they hold, how their access keys reach the Help windows, and how
// the menu bar shows that it has the keyboard.
#include "windows.h"

#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

class tst_Menus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void items();
    void helpWindowsByTheirAccessKeys_data();
    void helpWindowsByTheirAccessKeys();
    void menuBarShowsWhereTheKeysGo();

private:
    std::unique_ptr<WindowSet> windowSet;
};

void tst_Menus::initTestCase()
{
    windowSet = std::make_unique<WindowSet>();
    QVERIFY(WindowSet::showMainWindow());
}

void tst_Menus::cleanupTestCase()
{
    windowSet.reset();
}

void tst_Menus::items()
{
    const MainControls &w = ui(fMain);
    QCOMPARE(w.MainMenu1->actions(),
             (QList<QAction *>{w.File1->menuAction(), w.Help1->menuAction()}));
    QCOMPARE(w.File1->title(), u"&File"_s);
    QCOMPARE(w.Help1->title(), u"&Help"_s);
    QCOMPARE(w.File1->actions(), QList<QAction *>{w.Exit1});
    QCOMPARE(w.Help1->actions(), (QList<QAction *>{w.miAngExp, w.miAbout, w.Discalimer1}));
    QCOMPARE(w.Exit1->text(), u"E&xit"_s);
    QCOMPARE(w.miAngExp->text(), u"Angle &explanation"_s);
    QCOMPARE(w.miAbout->text(), u"&About"_s);
    QCOMPARE(w.Discalimer1->text(), u"&Terms"_s);
    for (QAction *item : {w.Exit1, w.miAngExp, w.miAbout, w.Discalimer1}) {
        QVERIFY(item->shortcut().isEmpty());
        QVERIFY(item->isEnabled() && item->isVisible() && !item->isCheckable());
    }
}

void tst_Menus::helpWindowsByTheirAccessKeys_data()
{
    QTest::addColumn<int>("itemKey");
    QTest::addColumn<QString>("window");
    QTest::newRow("Help, Angle explanation") << int(Qt::Key_E) << u"dlgAngExp"_s;
    QTest::newRow("Help, About") << int(Qt::Key_A) << u"dlgAbout"_s;
    QTest::newRow("Help, Terms") << int(Qt::Key_T) << u"dlgTerms"_s;
}

void tst_Menus::helpWindowsByTheirAccessKeys()
{
    QFETCH(int, itemKey);
    QFETCH(QString, window);
    QTRY_VERIFY(fMain->isActiveWindow()); // access keys work in the active window
    ui(fMain).eEntry->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui(fMain).eEntry, Qt::Key_H, Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu, ui(fMain).Help1);
    QString shown;
    QTimer::singleShot(0, fMain, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    QTest::keyClick(menu, Qt::Key(itemKey));
    QCOMPARE(shown, window);
    // The keyboard is back where it was, and the keys typed nothing into the field.
    QTRY_COMPARE(QApplication::activeWindow(), fMain);
    QTRY_COMPARE(QApplication::focusWidget(), ui(fMain).eEntry);
    QCOMPARE(ui(fMain).eEntry->text(), u"0"_s);
}

// Alt alone gives the menu bar the keyboard, and its first menu is then drawn as chosen;
// Escape gives the keyboard back to the field and the look back to the bar.
void tst_Menus::menuBarShowsWhereTheKeysGo()
{
    QMenuBar *bar = ui(fMain).MainMenu1;
    fMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fMain));
    ui(fMain).eExit->setFocus(Qt::TabFocusReason);
    const QRect file = bar->actionGeometry(ui(fMain).File1->menuAction());
    const auto fileItem = [&] { return bar->grab(file).toImage(); };
    const QImage idle = fileItem();
    QTest::keyClick(ui(fMain).eExit, Qt::Key_Alt, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), bar);
    QVERIFY2(fileItem() != idle, "the menu bar has the keyboard, but nothing shows it");
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), ui(fMain).eExit);
    QCOMPARE(fileItem(), idle);
}

QTEST_MAIN(tst_Menus)
#include "tst_menus.moc"
