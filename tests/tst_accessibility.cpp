// What a screen reader is told about the windows' controls, through Qt's accessibility
// interfaces: the names, values and states that the AT-SPI bridge passes on.
#include "platform/errorbox.h"
#include "platform/form.h"
#include "platform/imagecontrol.h"
#include "windows.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void unitBoxes_data();
    void unitBoxes();
    void aListMadeBeforeTheReaderIsReadyForIt();
    void aWindowIsToldOfOnceItShows();
    void angleBars_data();
    void angleBars();
    void aReaderMovesAnAngleBar_data();
    void aReaderMovesAnAngleBar();
    void aFocusMoveIsToldInItsTurn_data();
    void aFocusMoveIsToldInItsTurn();
    void aMovedBarAloneSaysTheAngle();
    void fieldStates_data();
    void fieldStates();
    void longFieldTextIsPlacedCharacterByCharacter();
    void everyControlHasItsOwnName();
    void diagramsAreDescribed();
    void helpWindowsAreDialogs_data();
    void helpWindowsAreDialogs();
    void errorBoxIsAnAlert_data();
    void errorBoxIsAnAlert();
    void aClickedHelpTextHasACaret();

private:
    static QAccessibleInterface *accessible(const QString &name);

    std::unique_ptr<WindowSet> windowSet;
};

namespace {

// What a reader is told, in order: each event's kind and the name of the object it is about.
struct Told
{
    QAccessible::Event type;
    QString object;
};
std::vector<Told> told;

void recordTold(QAccessibleEvent *event)
{
    told.push_back({event->type(), event->object() ? event->object()->objectName() : QString()});
}

bool isTextChange(QAccessible::Event type)
{
    return type == QAccessible::TextSelectionChanged || type == QAccessible::TextCaretMoved
        || type == QAccessible::TextUpdated || type == QAccessible::TextInserted
        || type == QAccessible::TextRemoved;
}

// The text changes of the named fields that a reader was told of.
QStringList textChangesOf(const QStringList &fields)
{
    QStringList changes;
    for (const Told &event : told) {
        if (isTextChange(event.type) && fields.contains(event.object))
            changes << event.object + u' ' + QString::number(event.type, 16);
    }
    return changes;
}

} // namespace

void tst_Accessibility::initTestCase()
{
    // Everything the program tells a reader passes through its own handler on to this one.
    QAccessible::installUpdateHandler(recordTold);
    QPlatformAccessibility *platform
        = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    windowSet = std::make_unique<WindowSet>();
    QVERIFY(WindowSet::showMainWindow(WindowSet::Wait::Exposed));
}

// Every row starts from the window's first inputs.
void tst_Accessibility::init()
{
    ui(fMain).eEntry->setText(u"0"_s);
    fMain->eEntryExit(fMain);
    ui(fMain).eExit->setText(u"90"_s);
    fMain->eExitExit(fMain);
}

void tst_Accessibility::cleanupTestCase()
{
    windowSet.reset();
}

QAccessibleInterface *tst_Accessibility::accessible(const QString &name)
{
    auto *widget = fMain->findChild<QWidget *>(name);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// A drop-down box made while no reader listens has no list yet, a window of its own that only a
// reader or a click needs; once a reader starts, the list has the shown item selected.
void tst_Accessibility::aListMadeBeforeTheReaderIsReadyForIt()
{
    QPlatformAccessibility *platform
        = QGuiApplicationPrivate::platformIntegration()->accessibility();
    platform->setActive(false);
    const auto active = qScopeGuard([platform] { platform->setActive(true); });
    QComboBox box;
    box.addItems({u"N"_s, u"kN"_s});
    box.setCurrentIndex(1);
    QVERIFY(QAccessible::queryAccessibleInterface(&box));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 makes the list with the box; before, only when it is asked for.
    QVERIFY(!box.findChild<QAbstractItemView *>());
#endif
    platform->setActive(true);
    const QModelIndexList selected = box.view()->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data().toString(), u"kN"_s);
}

// A reader told of the controls of a window made while it listens, before the window shows,
// would keep them as invisible: Qt tells it when they start showing, never that they are visible.
void tst_Accessibility::aWindowIsToldOfOnceItShows()
{
    TForm window;
    auto *label = new QLabel(&window);
    label->setObjectName(u"labelOfANewWindow"_s);
    const auto toldOfLabel = [] {
        return std::count_if(told.begin(), told.end(), [](const Told &event) {
            return event.object == u"labelOfANewWindow"_s;
        });
    };
    told.clear();
    label->setText(u"unshown"_s);
    QCOMPARE(toldOfLabel(), 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(toldOfLabel() > 0); // it starts showing
    told.clear();
    label->setText(u"shown"_s);
    QCOMPARE(toldOfLabel(), 1);
}

void tst_Accessibility::unitBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("the web tension's") << u"cbUnitTen"_s << u"Web tension unit"_s;
    QTest::newRow("the weight's") << u"ComboBox1"_s << u"Weight unit"_s;
    QTest::newRow("the vertical forces'") << u"ComboBox2"_s << u"Vertical force unit"_s;
    QTest::newRow("the horizontal forces'") << u"ComboBox3"_s << u"Horizontal force unit"_s;
    QTest::newRow("the total forces'") << u"ComboBox4"_s << u"Total force unit"_s;
}

// Named after its row, the unit it shows as its value, and still a list that opens.
void tst_Accessibility::unitBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    QAccessibleInterface *unit = accessible(box);
    QVERIFY(unit);
    QCOMPARE(unit->role(), QAccessible::ComboBox);
    QCOMPARE(unit->text(QAccessible::Name), name);
    QCOMPARE(unit->text(QAccessible::Value), u"N"_s);
    // The unit is said once: as its value, not again as its description.
    QVERIFY(unit->text(QAccessible::Description).isEmpty());
    QVERIFY(!unit->state().editable);
    QVERIFY(unit->state().expandable);
    // Read as its text too, and its list has the item selected before it first opens.
    QAccessibleTextInterface *text = unit->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), u"N"_s);
    int start = -1, end = -1;
    text->attributes(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(0, 1));
    auto *shown = fMain->findChild<QComboBox *>(box);
    const QModelIndexList selected = shown->view()->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data().toString(), u"N"_s);

    auto *combo = fMain->findChild<QComboBox *>(box);
    QAccessibleActionInterface *actions = unit->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(combo->view()->isVisible());
    QVERIFY(unit->state().expanded);
    QCOMPARE(unit->child(0)->object(), combo->view());
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!combo->view()->isVisible());
}

void tst_Accessibility::angleBars_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("typed"); // left in the field, if not empty
    QTest::addColumn<int>("position"); // given to the bar, as a drag would, if not -1
    QTest::addColumn<QString>("field"); // what the field then shows
    QTest::addColumn<int>("angle"); // the angle the window shows, its sign included
    QTest::addColumn<QString>("said"); // the bar's text
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("entry as it starts") << u"sbEntry"_s << QString() << -1 << u"0"_s << 0
                                        << u"Entry angle, 0 degrees"_s << -180 << 180;
    QTest::newRow("entry typed -90") << u"sbEntry"_s << u"-90"_s << -1 << u"-90"_s << -90
                                     << u"Entry angle, minus 90 degrees"_s << -180 << 180;
    QTest::newRow("entry typed 200 turns to -160")
        << u"sbEntry"_s << u"200"_s << -1 << u"-160"_s << -160
        << u"Entry angle, minus 160 degrees"_s << -180 << 180;
    QTest::newRow("entry bar at its left end")
        << u"sbEntry"_s << QString() << 0 << u"-180"_s << -180
        << u"Entry angle, minus 180 degrees"_s << -180 << 180;
    QTest::newRow("entry bar at 300") << u"sbEntry"_s << QString() << 300 << u"120"_s << 120
                                      << u"Entry angle, 120 degrees"_s << -180 << 180;
    QTest::newRow("entry bar at 1 degree") << u"sbEntry"_s << QString() << 181 << u"1"_s << 1
                                           << u"Entry angle, 1 degree"_s << -180 << 180;
    QTest::newRow("entry bar at -1 degree") << u"sbEntry"_s << QString() << 179 << u"-1"_s << -1
                                            << u"Entry angle, minus 1 degree"_s << -180 << 180;
    // The exit angle is a magnitude behind the minus sign the window shows in front of it.
    QTest::newRow("exit as it starts") << u"sbExit"_s << QString() << -1 << u"90"_s << -90
                                       << u"Exit angle, minus 90 degrees"_s << -360 << 0;
    QTest::newRow("exit typed 45") << u"sbExit"_s << u"45"_s << -1 << u"45"_s << -45
                                   << u"Exit angle, minus 45 degrees"_s << -360 << 0;
    QTest::newRow("exit bar at its right end")
        << u"sbExit"_s << QString() << 360 << u"360"_s << -360 << u"Exit angle, minus 360 degrees"_s
        << -360 << 0;
    QTest::newRow("exit bar at 1 degree") << u"sbExit"_s << QString() << 1 << u"1"_s << -1
                                          << u"Exit angle, minus 1 degree"_s << -360 << 0;
    QTest::newRow("exit bar at 0")
        << u"sbExit"_s << QString() << 0 << u"0"_s << 0 << u"Exit angle, 0 degrees"_s << -360 << 0;
}

// The value a reader hears is the angle the window shows, within the field's own bounds, with
// the sign shown in front of the exit field.
void tst_Accessibility::angleBars()
{
    QFETCH(QString, bar);
    QFETCH(QString, typed);
    QFETCH(int, position);
    QFETCH(QString, field);
    QFETCH(int, angle);
    QFETCH(QString, said);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    const bool entry = bar == u"sbEntry";
    QLineEdit *shownIn = entry ? static_cast<QLineEdit *>(ui(fMain).eEntry) : ui(fMain).eExit;
    if (!typed.isEmpty()) {
        shownIn->setText(typed);
        entry ? fMain->eEntryExit(fMain) : fMain->eExitExit(fMain);
    }
    if (position >= 0)
        fMain->findChild<QScrollBar *>(bar)->setValue(position);
    QCOMPARE(shownIn->text(), field);

    QAccessibleInterface *bars = accessible(bar);
    QVERIFY(bars);
    QCOMPARE(bars->role(), QAccessible::ScrollBar);
    QAccessibleValueInterface *value = bars->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), angle);
    QCOMPARE(bars->text(QAccessible::Value), QString::number(angle));
    QCOMPARE(value->minimumValue().toInt(), lowest);
    QCOMPARE(value->maximumValue().toInt(), highest);
    QCOMPARE(value->minimumStepSize().toInt(), 1);
    // Its text, which a reader reads in flat review and hears when the bar moves, says its name,
    // its angle with the sign as a word, and the unit, a single degree in the singular.
    QAccessibleTextInterface *text = bars->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), said);
}

void tst_Accessibility::aReaderMovesAnAngleBar_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("position");
    QTest::newRow("entry to -45") << u"sbEntry"_s << -45 << u"-45"_s << 135;
    QTest::newRow("entry to 180") << u"sbEntry"_s << 180 << u"180"_s << 360;
    QTest::newRow("exit to -300") << u"sbExit"_s << -300 << u"300"_s << 300;
}

// Setting the value through the reader moves the bar as far as the angle says, and the field
// follows as it does for a drag.
void tst_Accessibility::aReaderMovesAnAngleBar()
{
    QFETCH(QString, bar);
    QFETCH(int, angle);
    QFETCH(QString, field);
    QFETCH(int, position);
    QAccessibleValueInterface *value = accessible(bar)->valueInterface();
    QVERIFY(value);
    value->setCurrentValue(angle);
    QCOMPARE(fMain->findChild<QScrollBar *>(bar)->value(), position);
    QCOMPARE((bar == u"sbEntry" ? ui(fMain).eEntry : ui(fMain).eExit)->text(), field);
    QCOMPARE(value->currentValue().toInt(), angle);
}

void tst_Accessibility::aFocusMoveIsToldInItsTurn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("to");
    QTest::newRow("Tab from Entry to Exit") << u"eEntry"_s << Qt::KeyboardModifiers() << u"eExit"_s;
    QTest::newRow("Tab from Exit to Web Tension")
        << u"eExit"_s << Qt::KeyboardModifiers() << u"eTension"_s;
    QTest::newRow("Shift+Tab from Exit to Entry")
        << u"eExit"_s << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"eEntry"_s;
}

// The field being left loses its selection and has its angle written back, and the new one
// selects its text: a reader that heard those would say "Text unselected." of the old field
// and the new value before the new field's name. It is told of the move, and nothing else of
// either field, and then of what the user does in the new one.
void tst_Accessibility::aFocusMoveIsToldInItsTurn()
{
    QFETCH(QString, from);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, to);
    fMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fMain));
    auto *left = fMain->findChild<QLineEdit *>(from);
    auto *entered = fMain->findChild<QLineEdit *>(to);
    left->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(left->hasFocus());
    told.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    QTRY_VERIFY(entered->hasFocus());
    QVERIFY(entered->hasSelectedText());
    const auto focus = std::find_if(told.begin(), told.end(), [&](const Told &event) {
        return event.type == QAccessible::Focus && event.object == to;
    });
    QVERIFY(focus != told.end());
    QCOMPARE(textChangesOf({from, to}), QStringList());
    // What the user then does in the field is told.
    told.clear();
    QTest::keyClick(entered, Qt::Key_End);
    QVERIFY(!textChangesOf({to}).isEmpty());
}

// With a field focused, a click on a bar's arrow changes the field's text: the bar says the new
// angle once the click ends, and the field says nothing of it.
void tst_Accessibility::aMovedBarAloneSaysTheAngle()
{
    fMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fMain));
    ui(fMain).eEntry->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(ui(fMain).eEntry->hasFocus());
    auto *bar = fMain->findChild<QScrollBar *>(u"sbEntry"_s);
    told.clear();
    const QPoint rightArrow(bar->width() - bar->height() / 2, bar->height() / 2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, rightArrow);
    QCOMPARE(ui(fMain).eEntry->text(), u"1"_s);
    QCOMPARE(textChangesOf({u"eEntry"_s}), QStringList());
    const bool said = std::any_of(told.begin(), told.end(), [](const Told &event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        return event.type == QAccessible::Announcement;
#else
        return event.type == QAccessible::ObjectShow && event.object == u"announcer";
#endif
    });
    QVERIFY(said);
}

void tst_Accessibility::fieldStates_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("input");
    for (const char *name : {"eEntry", "eExit", "eTension", "eWeight"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    for (const char *name :
         {"eVertical", "eVerSens", "eHorizontal", "eHorSens", "eTotal", "eTotSens", "eCalFac"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

// An input is editable and not read only; a result is read only and not editable, and its
// text can still be read and selected.
void tst_Accessibility::fieldStates()
{
    QFETCH(QString, control);
    QFETCH(bool, input);
    QAccessibleInterface *field = accessible(control);
    QVERIFY(field);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(bool(field->state().editable), input);
    QCOMPARE(bool(field->state().readOnly), !input);
    QCOMPARE(field->editableTextInterface() != nullptr, input);

    const QString shown = fMain->findChild<QLineEdit *>(control)->text();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(field->text(QAccessible::Value), shown);
    QAccessibleTextInterface *text = field->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), shown.size());
    QCOMPARE(text->text(0, text->characterCount()), shown);
    // One run of no attributes covers the whole text, from every offset and from its end.
    for (int offset : {0, int(shown.size()) / 2, int(shown.size())}) {
        int start = -1, end = -1;
        QCOMPARE(text->attributes(offset, &start, &end), QString());
        QCOMPARE(QPair(start, end), QPair(0, int(shown.size())));
    }
    text->setSelection(0, 0, 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(0, 1));
    QCOMPARE(text->selectionCount(), 1);
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    // The first character lies within the field, where a magnifier would look for it.
    const QRect first = text->characterRect(0);
    const QWidget *widget = fMain->findChild<QWidget *>(control);
    QVERIFY(QRect(widget->mapToGlobal(QPoint()), widget->size()).contains(first));
    QCOMPARE(text->offsetAtPoint(first.topLeft() + QPoint(1, first.height() / 2)), 0);
}

// A reader asks where every character of a line is, as Orca's flat review does; a field may
// hold a pasted text of tens of thousands of characters. The characters follow each other on
// one line, each where the one before ends (within the pixel that rounding takes).
void tst_Accessibility::longFieldTextIsPlacedCharacterByCharacter()
{
    EditField *field = ui(fMain).eTension;
    const QString before = field->text();
    const auto restore = qScopeGuard([&] { field->setText(before); });
    field->setText(u"12a"_s + QString(40000, u'5') + u"xyz"_s);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(field)->textInterface();
    QVERIFY(text);
    const int count = text->characterCount();
    QCOMPARE(count, 40006);
    QRect previous = text->characterRect(0);
    QVERIFY(previous.width() > 0);
    for (int offset = 1; offset < count; ++offset) {
        const QRect rect = text->characterRect(offset);
        if (std::abs(rect.left() - (previous.right() + 1)) > 1 || rect.top() != previous.top())
            QFAIL(qPrintable(u"character %1 at %2, after one that ends at %3"_s.arg(offset)
                                 .arg(rect.left())
                                 .arg(previous.right())));
        previous = rect;
    }
}

// Through every window: each control a person can use or read has a name of its own, and what
// cannot be changed says so.
void tst_Accessibility::everyControlHasItsOwnName()
{
    for (TForm *form : windowSet->application.forms()) {
        QSet<QString> names;
        const auto widgets = form->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            const bool control = qobject_cast<QLineEdit *>(widget)
                || qobject_cast<QComboBox *>(widget) || qobject_cast<QScrollBar *>(widget)
                || qobject_cast<QAbstractButton *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
                || qobject_cast<ImageControl *>(widget);
            // The scroll bars of the window's own scroll area and of the text boxes are theirs.
            if (!control || !widget->isVisibleTo(form) || widget->objectName().isEmpty())
                continue;
            QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(interface);
            const QString name = interface->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
            QVERIFY2(!names.contains(name), qPrintable(widget->objectName() + u" "_s + name));
            names.insert(name);
            // A picture is a picture to a reader, not an empty filler.
            if (qobject_cast<ImageControl *>(widget))
                QCOMPARE(interface->role(), QAccessible::Graphic);
            // What the user cannot change is read only, and not editable as well.
            const auto *line = qobject_cast<QLineEdit *>(widget);
            const auto *box = qobject_cast<QPlainTextEdit *>(widget);
            if ((line && line->isReadOnly()) || (box && box->isReadOnly())) {
                QVERIFY2(interface->state().readOnly, qPrintable(widget->objectName()));
                QVERIFY2(!interface->state().editable, qPrintable(widget->objectName()));
            }
        }
    }
}

// Each diagram says what it shows, beyond its name, to one who cannot see it.
void tst_Accessibility::diagramsAreDescribed()
{
    for (QWidget *diagram : std::initializer_list<QWidget *>{ui(fMain).iDraw, ui(dlgAngExp).imEntry,
                                                             ui(dlgAngExp).imExit}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(diagram);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(diagram->objectName()));
        QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(),
                 qPrintable(diagram->objectName()));
    }
}

void tst_Accessibility::helpWindowsAreDialogs_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines"); // some of what the window shows, each a line
    QTest::newRow("the angle explanation")
        << u"dlgAngExp"_s << u"Angle Entry"_s
        << QStringList{u"All angles in degrees."_s,
                       u"X-axis = 0 degrees."_s,
                       u"Angle positive is counter clockwise."_s,
                       u"Exit angle defaults to negative values. Sign automatically inserted. "
                       u"Only absolute value is entered."_s,
                       u"Entry angle diagram: The entry angle counts counter-clockwise from the x "
                       u"axis; the example is +45 degrees."_s,
                       u"Exit angle diagram: The exit angle counts clockwise from the x axis; the "
                       u"example is -135 degrees."_s};
    QTest::newRow("About") << u"dlgAbout"_s << u"About"_s
                           << QStringList{u"All rights reserved:"_s, QString()};
    QTest::newRow("Terms") << u"dlgTerms"_s << u"Terms"_s
                           << QStringList{u"Terms of use:"_s, QString(),
                                          u"This software is delivered as is with no warranty."_s,
                                          u"If you do not accept these terms please delete this "
                                          u"software immediately."_s};
}

// The Help windows are dialogs to a reader, named by their titles; what a reader says as one
// opens is what it shows: its text line by line, each line a sentence of its own, then what its
// diagrams show. The main window stays a window.
void tst_Accessibility::helpWindowsAreDialogs()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    TForm *form = nullptr;
    for (TForm *candidate : windowSet->application.forms()) {
        if (candidate->objectName() == window)
            form = candidate;
    }
    QVERIFY(form);
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(form);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), title);
    const QStringList read = dialog->text(QAccessible::Description).split(u'\n');
    qsizetype from = 0;
    for (const QString &line : std::as_const(lines)) {
        const qsizetype at = read.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(u"not read in order: "_s + line));
        from = at + 1;
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(fMain)->role(), QAccessible::Window);
}

void tst_Accessibility::errorBoxIsAnAlert_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("said"); // what a reader says as the box opens
    QTest::newRow("a conversion error") << u"'' is not a valid floating point value"_s
                                        << u"'' is not a valid floating point value."_s;
    // Longer than anyone listens to: its first 2 048 characters, an ellipsis and its last 2 047,
    // so that the listener hears what is wrong with the text. The box's text holds all of it.
    const QString digits = QString(1 << 20, u'7') + u"8"_s;
    const QString wrong = u"' is not a valid floating point value"_s;
    QTest::newRow("a megabyte that is not a number") << u"'"_s + digits + wrong
                                                     << u"'"_s + QString(2047, u'7') + u'\u2026'
            + QString(2047 - 1 - wrong.size() - 1, u'7') + u"8"_s + wrong + u'.';
    QTest::newRow("a megabyte of x")
        << QString(1 << 20, u'x') << QString(2048, u'x') + u'\u2026' + QString(2046, u'x') + u'.';
}

// The error box is read as a message box: an alert named by its caption, its description the
// message as the box shows it. Its text view reads the message itself, not the lines it breaks
// a long one into, each character on the row where it is shown.
void tst_Accessibility::errorBoxIsAnAlert()
{
    QFETCH(QString, message);
    QFETCH(QString, said);
    bool seen = false;
    QTimer::singleShot(0, qApp, [&] {
        QWidget *box = QApplication::activeModalWidget();
        const auto close = qScopeGuard([] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        if (box && box->objectName() == u"errorBox") {
            seen = true;
            QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(alert->role(), QAccessible::AlertMessage);
            QCOMPARE(alert->text(QAccessible::Name), windowSet->application.title());
            QCOMPARE(alert->text(QAccessible::Description), said);

            const QString shown = message + u'.'; // each ends in a letter
            auto *view = box->findChild<QWidget *>(u"message"_s);
            QVERIFY(view);
            QAccessibleTextInterface *text
                = QAccessible::queryAccessibleInterface(view)->textInterface();
            QVERIFY(text);
            QCOMPARE(text->characterCount(), int(shown.size()));
            QCOMPARE(text->text(0, text->characterCount()), shown);
            // The row that holds the message's start, and the one after it, lower down.
            int start = -1, end = -1;
            text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
            QCOMPARE(start, 0);
            QVERIFY(end > 0);
            if (end < text->characterCount()) {
                QVERIFY(text->characterRect(end).top() > text->characterRect(0).top());
                QCOMPARE(text->characterRect(end - 1).top(), text->characterRect(0).top());
            } else {
                QCOMPARE(end, text->characterCount());
            }
        }
    });
    reportError(message);
    QVERIFY(seen);
}

// A click into a Help window's text puts a caret there that the arrow keys move, line by line,
// so that a reader reads the line it reaches; the box still takes no focus from Tab.
void tst_Accessibility::aClickedHelpTextHasACaret()
{
    QList<int> positions;
    QTimer::singleShot(0, fMain, [&] {
        const auto close = qScopeGuard([] { ui(dlgTerms).bOk->click(); });
        QTRY_VERIFY(dlgTerms->isActiveWindow());
        QWidget *page = ui(dlgTerms).mTerms->viewport();
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(3, 5));
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(ui(dlgTerms).mTerms)->textInterface();
        QVERIFY(text);
        positions << text->cursorPosition();
        QTest::keyClick(ui(dlgTerms).mTerms, Qt::Key_Down);
        positions << text->cursorPosition();
        QTest::keyClick(ui(dlgTerms).mTerms, Qt::Key_Down);
        positions << text->cursorPosition();
        QTest::keyClick(ui(dlgTerms).mTerms, Qt::Key_End, Qt::ControlModifier);
        positions << text->cursorPosition() - text->characterCount();
    });
    dlgTerms->showModal();
    // "Terms of use:", an empty line, then "This software is delivered as is with no warranty."
    const int second = int(QString(u"Terms of use:\n"_s).size());
    QCOMPARE(positions, QList<int>({0, second, second + 1, 0}));
    QCOMPARE(ui(dlgTerms).mTerms->focusPolicy(), Qt::ClickFocus);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
