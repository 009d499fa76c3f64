/*
 * Drives the main window of a web tension calculator through real key, mouse, wheel and input
 * method events and checks what its two angle fields and two load fields make of them. Keys pass a
 * filter, pasted text does not, and leaving a field normalises an angle, moves its scroll bar and
 * recalculates. All tests share one set of windows, which init puts back to the starting values
 * before each test and data row. Error messages go to a list instead of the screen, and the shown
 * results are compared with those the result model gives for the same four texts.
 */
#include "core/decimal.h"
#include "platform/errorbox.h"
#include "platform/text.h"
#include "result_model.h"
#include "support.h"
#include "windows.h"

#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A key as the keyboard delivers it: press and release, with its text.
void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
{
    // Both events go to the widget passed in, even if the press has moved the focus elsewhere. The
    // text is given separately from the key, so a test can pair them as a certain keyboard would.
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key(key), text, modifiers);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key(key), text, modifiers);
}

// Types one character the way a keyboard layout that has it would.
void type(QWidget *widget, QChar c)
{
    // Qt names letter keys by their capitals, so "e" becomes the key E with the text "e". For
    // other characters the code itself serves as the key, as with "5", "," or the superscript two.
    const int key = c.isLetter() && c.unicode() < 0x80 ? c.toUpper().unicode() : c.unicode();
    press(widget, key, {}, QString(c));
}

QStringList results(TfMain &w)
{
    // The order must be that of the texts in model::Run, because the two lists are compared
    // position by position.
    return {ui(&w).eVertical->text(), ui(&w).eHorizontal->text(), ui(&w).eTotal->text(),
            ui(&w).eVerSens->text(),  ui(&w).eHorSens->text(),    ui(&w).eTotSens->text(),
            ui(&w).eCalFac->text()};
}

// The results the result model gives for the four inputs the window holds.
QStringList modelResults(TfMain &w)
{
    // The view points into the string and owns nothing, so the string must outlive it. That is why
    // the field texts are first kept in an array and not passed on as temporaries.
    const auto view = [](const QString &s) {
        return std::u16string_view(reinterpret_cast<const char16_t *>(s.utf16()),
                                   std::size_t(s.size()));
    };
    const QString inputs[] = {ui(&w).eEntry->text(), ui(&w).eExit->text(), ui(&w).eTension->text(),
                              ui(&w).eWeight->text()};
    const model::Run run
        = model::recalculate(view(inputs[0]), view(inputs[1]), view(inputs[2]), view(inputs[3]));
    QStringList out;
    // A result the model leaves out becomes a null QString, which compares equal to the text of an
    // empty field.
    for (const auto &text : run.text)
        out << (text ? QString::fromStdString(*text) : QString());
    return out;
}

} // namespace

// Each test relies on the state that reset sets up: entry 0, exit 90, both loads 100, no field
// focused and no box recorded. A test that changes anything reset does not restore, such as the
// presenter, has to put it back itself.
class tst_Entry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void leavingAnAngleField_data();
    void leavingAnAngleField();
    void hugeAnglesLandInTheirBounds_data();
    void hugeAnglesLandInTheirBounds();
    void fieldAlreadyInStepWithTheScrollBar();
    void pageMovesSnap_data();
    void pageMovesSnap();
    void clickInTheShaftIsAPageMove();
    void draggingTheThumbFollowsLive();
    void loadKeyFilter_data();
    void loadKeyFilter();
    void angleKeyFilter_data();
    void angleKeyFilter();
    void typingPastTheDoubleRange();
    void enterMovesOn_data();
    void enterMovesOn();
    void typedShortcutsDoNothing_data();
    void typedShortcutsDoNothing();
    void pastingIsNotTyping();
    void contextMenuPasteAndNoExit();
    void composedTextPassesTheFilter();
    void preeditNeverChangesTheField_data();
    void preeditNeverChangesTheField();
    void shiftDeleteCuts_data();
    void shiftDeleteCuts();
    void keysTypeOnlyWhatTheFilterTakes_data();
    void keysTypeOnlyWhatTheFilterTakes();
    void longTextsRoundTrip_data();
    void longTextsRoundTrip();
    void menusAndWindowsLeaveTheEditPending_data();
    void menusAndWindowsLeaveTheEditPending();
    void menuBarKeepsTheSelection();
    void scrollWithUnreadableFieldText_data();
    void scrollWithUnreadableFieldText();
    void leavingWithATextBeyondTheDoubleRange();
    void leavingALoadFieldThatDoesNotRead();
    void failureInsideEnterEndsItWithOneBox();
    void deactivatingIsNotLeaving();
    void leavingALoadFieldRecalculates();
    void leftWhenTheFocusComesBackToAnotherControl();

private:
    void reset();
    void leave(EditField *field, const QString &text);

    std::unique_ptr<WindowSet> windowSet;
    // The messages since the last reset, oldest first. A test that expects no error checks that it
    // is empty.
    std::vector<ErrorBoxContent> boxes;
};

void tst_Entry::initTestCase()
{
    windowSet = std::make_unique<WindowSet>(u"Morvaten Web Tension Calculator"_s);
    // Recording the box instead of showing it keeps a modal window from stopping the test until
    // somebody closes it.
    setErrorBoxPresenter([this](const ErrorBoxContent &box) { boxes.push_back(box); });
    QVERIFY(WindowSet::showMainWindow());
}

void tst_Entry::cleanupTestCase()
{
    // The recording function holds a pointer to this object, so it is taken out before the object
    // goes.
    setErrorBoxPresenter(nullptr);
    windowSet.reset();
}

void tst_Entry::init()
{
    reset();
}

// Back to the texts and positions of start-up, without running the exit handling.
void tst_Entry::reset()
{
    // The focus goes first: if that makes a field run its exit handling, the lines below overwrite
    // whatever it did.
    ui(fMain).ComboBox4->setFocus(Qt::OtherFocusReason);
    ui(fMain).eEntry->setText(u"0"_s);
    ui(fMain).eExit->setText(u"90"_s);
    ui(fMain).eTension->setText(u"100"_s);
    ui(fMain).eWeight->setText(u"100"_s);
    // The texts are set before the bars because moving a bar reads the field and reports a text
    // that does not read. The entry bar runs from 0 to 360 for -180 to 180, so 180 stands for
    // angle 0; the exit bar holds the angle itself.
    ui(fMain).sbEntry->setValue(180);
    ui(fMain).sbExit->setValue(90);
    // Called outright, since a bar that already stands at its value reports no change and would
    // start no calculation.
    fMain->Recalculate();
    // Comes last, so that messages caused by the steps above are not counted against the next
    // test.
    boxes.clear();
}

// Puts a text into a field as a paste would, then leaves the field with Tab.
void tst_Entry::leave(EditField *field, const QString &text)
{
    // The text goes in through setText, past the key filter, so a row can hold texts that could
    // not be typed. The Tab key then moves the focus as a user would.
    field->setFocus(Qt::TabFocusReason);
    field->setText(text);
    press(field, Qt::Key_Tab);
}

void tst_Entry::leavingAnAngleField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("position");

    const auto row = [](const char *name, const char *field, const char *text, const char *written,
                        int position) {
        QTest::newRow(name) << QString::fromLatin1(field) << QString::fromLatin1(text)
                            << QString::fromLatin1(written) << position;
    };
    // Both bounds belong to the range and stay as they are: 180 is kept, while 181 less a turn is
    // -179. Whole turns are taken off only until the angle fits, so 540 ends at 180, not at -180.
    row("entry upper bound", "eEntry", "180", "180", 360);
    row("entry just past the upper bound", "eEntry", "181", "-179", 1);
    row("entry one and a half turns", "eEntry", "540", "180", 360);
    row("entry full turn", "eEntry", "360", "0", 180);
    row("entry lower bound", "eEntry", "-180", "-180", 0);
    row("entry below a turn", "eEntry", "-540", "-180", 0);
    row("entry above 180 becomes negative", "eEntry", "350", "-10", 170);
    // The position drops the fraction towards zero before 180 is added: -169.5 counts as -169 and
    // gives 11, and 12.5 in the next row counts as 12 and gives 192.
    row("entry fraction past the bound", "eEntry", "190.5", "-169.5", 11);
    row("entry with a decimal comma", "eEntry", "12,5", "12.5", 192);
    row("exit upper bound", "eExit", "360", "360", 360);
    row("exit zero", "eExit", "0", "0", 0);
    row("exit just past a turn", "eExit", "361", "1", 1);
    // Both 0 and 360 are valid exit angles. Two turns come down to 360, not to 0, while a typed 0
    // stays 0.
    row("exit two turns", "eExit", "720", "360", 360);
    row("exit negative", "eExit", "-90", "270", 270);
    row("exit negative fraction", "eExit", "-0.5", "359.5", 359);
    // With one decimal 10.96 would be written as 11.0, but the bar goes to 10. As it moves there
    // from 90, the field ends up with the bar's value.
    row("exit fraction rounds up when written", "eExit", "10.96", "10", 10);
    row("entry fraction of zero", "eEntry", "45.0", "45.0", 225);
    row("entry leading zero", "eEntry", "045", "45", 225);
    row("entry trailing blank reads as a fraction", "eEntry", "45 ", "45.0", 225);
    row("entry empty", "eEntry", "", "0", 180);
    row("exit empty", "eExit", "", "0", 0);
    row("entry leading blank", "eEntry", " 45", "45", 225);
    row("entry hexadecimal with dollar", "eEntry", "$2D", "45", 225);
    row("entry hexadecimal with 0x", "eEntry", "0x2D", "45", 225);
    // The pattern is read as a signed 32-bit number, so all bits set give -1 and the position 179.
    row("entry hexadecimal pattern reads negative", "eEntry", "$FFFFFFFF", "-1", 179);
    // An angle text that does not read counts as 0 without a message, unlike a load text, for
    // which a box appears.
    row("entry text that does not read", "eEntry", "1 2", "0", 180);
    row("entry sign alone", "eEntry", "-", "0", 180);
}

void tst_Entry::leavingAnAngleField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(int, position);

    auto *edit = fMain->findChild<EditField *>(field);
    // Only the two angle fields come through here, so whatever is not the entry field belongs to
    // the exit bar.
    QScrollBar *bar = edit == ui(fMain).eEntry ? ui(fMain).sbEntry : ui(fMain).sbExit;
    leave(edit, text);
    QCOMPARE(edit->text(), written);
    QCOMPARE(bar->value(), position);
    QVERIFY(boxes.empty());
    // The separator is global, so the handling of one field must not leave it changed for whatever
    // reads a number next.
    QCOMPARE(DecimalSeparator, u',');
    // The results are those of the written angle, the other inputs at their defaults.
    QCOMPARE(ui(fMain).eEntry->text(), edit == ui(fMain).eEntry ? written : u"0"_s);
    QCOMPARE(ui(fMain).eExit->text(), edit == ui(fMain).eExit ? written : u"90"_s);
    QCOMPARE(results(*fMain), modelResults(*fMain));
}

void tst_Entry::hugeAnglesLandInTheirBounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("1e20") << u"1e20"_s;
    QTest::newRow("-7e18") << u"-7e18"_s;
    QTest::newRow("1e300") << u"1e300"_s;
    QTest::newRow("1.7e308") << u"1.7e308"_s;
    // At the limits of a 32-bit integer, adding or subtracting a turn would overflow in integer
    // arithmetic.
    QTest::newRow("largest whole number") << u"2147483647"_s;
    QTest::newRow("smallest whole number") << u"-2147483648"_s;
}

// Only the bounds are checked, not an exact angle: near 1e20 neighbouring doubles lie 16384 apart,
// far more than a turn, so the remainder says little. The field has to hold a number that reads
// with a point, whatever the size of the input.
void tst_Entry::hugeAnglesLandInTheirBounds()
{
    QFETCH(QString, text);
    for (EditField *field : {ui(fMain).eEntry, ui(fMain).eExit}) {
        const bool entry = field == ui(fMain).eEntry;
        leave(field, text);
        const auto value = parseDecimal(textView(field->text()), u'.');
        QVERIFY2(value, qPrintable(field->text()));
        QVERIFY(*value >= (entry ? -180 : 0) && *value <= (entry ? 180 : 360));
        const int position = (entry ? ui(fMain).sbEntry : ui(fMain).sbExit)->value();
        QVERIFY(position >= 0 && position <= 360);
    }
    QVERIFY(boxes.empty());
}

// The counterpart of the row with 10.96 above: there the bar moved and rewrote the field, here it
// stands at 10 already, so the rounded text stays.
void tst_Entry::fieldAlreadyInStepWithTheScrollBar()
{
    ui(fMain).sbExit->setValue(10);
    QCOMPARE(ui(fMain).eExit->text(), u"10"_s);
    leave(ui(fMain).eExit, u"10.96"_s);
    QCOMPARE(ui(fMain).eExit->text(),
             u"11.0"_s); // the position did not change, so nothing rewrote it
    QCOMPARE(ui(fMain).sbExit->value(), 10);
}

void tst_Entry::pageMovesSnap_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("to");

    using S = QAbstractSlider;
    // A page move goes to the next multiple of 15 in its direction: 187 gives 195 or 180. From a
    // multiple such as 180 it goes a full 15, to 195 or 165, and the ends at 0 and 360 stop it.
    QTest::newRow("page towards max from 187") << 187 << int(S::SliderPageStepAdd) << 195;
    QTest::newRow("page towards min from 187") << 187 << int(S::SliderPageStepSub) << 180;
    QTest::newRow("page towards max from a multiple") << 180 << int(S::SliderPageStepAdd) << 195;
    QTest::newRow("page towards min from a multiple") << 180 << int(S::SliderPageStepSub) << 165;
    QTest::newRow("page towards min near the start") << 5 << int(S::SliderPageStepSub) << 0;
    QTest::newRow("page towards max from 350") << 350 << int(S::SliderPageStepAdd) << 360;
    QTest::newRow("page towards max from 345") << 345 << int(S::SliderPageStepAdd) << 360;
    QTest::newRow("arrow towards max is not snapped") << 187 << int(S::SliderSingleStepAdd) << 188;
    QTest::newRow("arrow towards min is not snapped") << 187 << int(S::SliderSingleStepSub) << 186;
    QTest::newRow("to the start") << 187 << int(S::SliderToMinimum) << 0;
    QTest::newRow("to the end") << 187 << int(S::SliderToMaximum) << 360;
}

void tst_Entry::pageMovesSnap()
{
    QFETCH(int, from);
    QFETCH(int, action);
    QFETCH(int, to);
    ui(fMain).sbEntry->setValue(from);
    // Triggering the action takes the path of a user's click or key. Setting the value does not
    // snap, which is how the bar could be put at 187 in the line before.
    ui(fMain).sbEntry->triggerAction(QAbstractSlider::SliderAction(action));
    QCOMPARE(ui(fMain).sbEntry->value(), to);
    QCOMPARE(ui(fMain).eEntry->text(), QString::number(to - 180));
}

void tst_Entry::clickInTheShaftIsAPageMove()
{
    ui(fMain).sbEntry->setValue(187);
    // A whole thumb width right of the thumb's centre is half a width past its edge, so the click
    // lands in the shaft on the side of the larger values.
    const QRect thumb = scrollBarPart(ui(fMain).sbEntry, QStyle::SC_ScrollBarSlider);
    QTest::mouseClick(ui(fMain).sbEntry, Qt::LeftButton, {},
                      thumb.center() + QPoint(thumb.width(), 0));
    QCOMPARE(ui(fMain).sbEntry->value(), 195);
    QCOMPARE(ui(fMain).eEntry->text(), u"15"_s);
    QCOMPARE(QApplication::focusWidget(), ui(fMain).ComboBox4); // the scroll bar takes no focus
}

void tst_Entry::draggingTheThumbFollowsLive()
{
    ScrollBar *bar = ui(fMain).sbEntry;
    const QPoint start = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QStringList before = results(*fMain);
    int last = bar->value();
    int moves = 0;
    bool offTheGrid = false; // a position that a page move could not give
    // Ten moves of 6 pixels each. One that does not change the value is skipped, and the count
    // checked after the loop keeps the test from passing when nearly all were skipped.
    for (int dx = 6; dx <= 60; dx += 6) {
        QTest::mouseMove(bar, start + QPoint(dx, 0));
        if (bar->value() == last)
            continue;
        ++moves;
        last = bar->value();
        offTheGrid = offTheGrid || last % 15 != 0;
        QCOMPARE(ui(fMain).eEntry->text(), QString::number(last - 180));
        // Compares with the results of the previous move, so the calculation must follow each step
        // and not just the release of the button.
        QVERIFY(results(*fMain) != before);
        before = results(*fMain);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(60, 0));
    QVERIFY(moves >= 5);
    QVERIFY(offTheGrid); // dragging is not snapped
    QVERIFY(boxes.empty());
}

void tst_Entry::loadKeyFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("digit") << u"5"_s << u"1005"_s;
    QTest::newRow("minus sign") << u"-"_s << u"100"_s;
    QTest::newRow("plus sign") << u"+"_s << u"100"_s;
    QTest::newRow("point") << u"."_s << u"100"_s;
    QTest::newRow("comma") << u","_s << u"100"_s;
    QTest::newRow("letter e") << u"e"_s << u"100"_s;
    QTest::newRow("blank") << u" "_s << u"100"_s;
    QTest::newRow("character above 127") << u"\u00B2"_s << u"100"_s;
    // QChar counts this Arabic-Indic five as a digit, so a filter built on QChar::isDigit would
    // let it in. Only 0 to 9 may pass.
    QTest::newRow("non-Latin digit") << u"\u0665"_s << u"100"_s;
}

void tst_Entry::loadKeyFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    for (EditField *field : {ui(fMain).eTension, ui(fMain).eWeight}) {
        field->setFocus(Qt::OtherFocusReason);
        field->deselect();
        field->end(false);
        type(field, typed.front());
        QCOMPARE(field->text(), after);
        // Backspace has to work whether or not the key before it was taken: "1005" goes back to
        // "100", and an untouched "100" becomes "10".
        press(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), after.chopped(1));
    }
    QVERIFY(boxes.empty()); // a rejected key is silent
}

void tst_Entry::angleKeyFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret"); // -1: the whole text selected
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    const auto row
        = [](const char *name, const char *text, int caret, const char *typed, const char *after) {
              QTest::newRow(name) << QString::fromLatin1(text) << caret
                                  << QString::fromLatin1(typed) << QString::fromLatin1(after);
          };
    // A character is taken if the field's text with that character added at its end reads as a
    // number or as the beginning of one. A point or comma may start a number; a blank, an exponent
    // mark or a minus may not. After a digit the minus fails as well, and only "1e" lets it in.
    row("point into an empty field", "", 0, ".", ".");
    row("comma into an empty field", "", 0, ",", ",");
    row("blank into an empty field", "", 0, " ", "");
    row("exponent mark into an empty field", "", 0, "e", "");
    row("exponent mark after a digit", "1", 1, "e", "1e");
    row("blank after a digit", "1", 1, " ", "1 ");
    row("minus into an empty field", "", 0, "-", "");
    row("minus after a digit", "5", 1, "-", "5");
    row("minus after an exponent mark", "1e", 2, "-", "1e-");
    row("letter", "12", 2, "a", "12");
    // The test looks at the end of the text, not at the caret: "12." reads, so the point goes in
    // at the front and gives ".12". In the next row "1.5." does not read, so the point is refused
    // although the caret is elsewhere.
    row("caret at the start, the appended text reads", "12", 0, ".", ".12");
    row("caret at the start, the appended text does not read", "1.5", 0, ".", "1.5");
    row("selected text is replaced, the test was on 457", "45", -1, "7", "7");
    // "12 " with the blank at its end reads, so the blank is taken and then lands at the caret,
    // between the digits.
    row("blank between digits leaves a text that does not read", "12", 1, " ", "1 2");
    row("character above 127", "1", 1, "\xB0", "1");
}

// Both angle fields get the same row, so they must share one filter. The text is set outright,
// which allows starting texts the filter would not build up.
void tst_Entry::angleKeyFilter()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    for (EditField *field : {ui(fMain).eEntry, ui(fMain).eExit}) {
        field->setFocus(Qt::OtherFocusReason);
        field->setText(text);
        if (caret < 0)
            field->selectAll();
        else
            field->setCursorPosition(caret);
        type(field, typed.front());
        QCOMPARE(field->text(), after);
    }
    QVERIFY(boxes.empty());
}

void tst_Entry::typingPastTheDoubleRange()
{
    EditField *field = ui(fMain).eEntry;
    field->setFocus(Qt::TabFocusReason);
    // The characters are taken up to "1e40". The next 0 would make 1e400, beyond the largest
    // double of about 1.8e308, so it is refused, this time with a message and not silently.
    QTest::keyClicks(field, u"1e400"_s);
    QCOMPARE(field->text(), u"1e40"_s);
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].text, u"Floating point overflow."_s);
    // Backspace is never rejected, even when it leaves a text that does not read.
    field->setText(u"1"_s);
    // The first Backspace empties the field and the second finds nothing to delete. The box count
    // stays at the one message from the typing above.
    press(field, Qt::Key_Backspace);
    press(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QString());
    QCOMPARE(int(boxes.size()), 1);
}

void tst_Entry::enterMovesOn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("entry to exit") << u"eEntry"_s << u"eExit"_s << int(Qt::Key_Return) << 0;
    QTest::newRow("exit to tension") << u"eExit"_s << u"eTension"_s << int(Qt::Key_Return) << 0;
    QTest::newRow("tension to its unit box")
        << u"eTension"_s << u"cbUnitTen"_s << int(Qt::Key_Return) << 0;
    QTest::newRow("weight to its unit box")
        << u"eWeight"_s << u"ComboBox1"_s << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad Enter") << u"eEntry"_s << u"eExit"_s << int(Qt::Key_Enter)
                                  << int(Qt::KeypadModifier);
    QTest::newRow("Shift+Enter moves forward too")
        << u"eExit"_s << u"eTension"_s << int(Qt::Key_Return) << int(Qt::ShiftModifier);
}

void tst_Entry::enterMovesOn()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto *field = fMain->findChild<EditField *>(from);
    field->setFocus(Qt::TabFocusReason);
    const QString text = field->text();
    // The carriage return goes along as the key's text, as a keyboard sends it, so the test would
    // notice if it were typed into the field.
    press(field, key, Qt::KeyboardModifiers(modifiers), u"\r"_s);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    QCOMPARE(field->text(), text); // Enter inserted nothing
    // Entering a field this way selects its whole text, so the next key replaces it. The unit
    // boxes are not line edits and skip the check.
    if (auto *next = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        QCOMPARE(next->selectedText(), next->text());
    QVERIFY(boxes.empty());
}

void tst_Entry::typedShortcutsDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+C") << int(Qt::Key_C);
    QTest::newRow("Ctrl+X") << int(Qt::Key_X);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V);
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A);
    QTest::newRow("Ctrl+K") << int(Qt::Key_K);
}

void tst_Entry::typedShortcutsDoNothing()
{
    QFETCH(int, key);
    for (EditField *field :
         {ui(fMain).eEntry, ui(fMain).eExit, ui(fMain).eTension, ui(fMain).eWeight}) {
        // The clipboard, the field and the selection hold three different texts, so each shortcut
        // would leave a trace: a paste brings in 77, a copy or cut puts 1 on the clipboard, and
        // selecting all widens the selection.
        QApplication::clipboard()->setText(u"77"_s);
        field->setFocus(Qt::OtherFocusReason);
        field->setText(u"12"_s);
        field->setSelection(0, 1);
        press(field, key, Qt::ControlModifier);
        QCOMPARE(field->text(), u"12"_s);
        QCOMPARE(field->selectedText(), u"1"_s);
        QCOMPARE(QApplication::clipboard()->text(), u"77"_s);
    }
    QVERIFY(boxes.empty());
}

void tst_Entry::pastingIsNotTyping()
{
    // Typed into a load field, the point and the letter would both be refused. A paste brings them
    // in whole, so the code that reads the field later must cope with any text.
    QApplication::clipboard()->setText(u"1.5x"_s);
    EditField *field = ui(fMain).eTension;
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QString());
    press(field, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(field->text(), u"1.5x"_s);
    field->setText(u"25"_s);
    field->selectAll();
    press(field, Qt::Key_Insert, Qt::ControlModifier); // copy
    QCOMPARE(QApplication::clipboard()->text(), u"25"_s);
    QVERIFY(boxes.empty());
}

void tst_Entry::contextMenuPasteAndNoExit()
{
    QApplication::clipboard()->setText(u"350"_s);
    EditField *field = ui(fMain).eEntry;
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QString());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            field->mapToGlobal(QPoint(5, 5)));
    // The menu stays open as a popup after the event has been handled, so the test can find it and
    // trigger its items directly.
    QApplication::sendEvent(field, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    bool pasted = false;
    for (QAction *action : menu->actions()) {
        // No key is named beside an item: the keys Qt has for them do nothing here.
        QVERIFY2(!action->text().contains(u'\t'), qPrintable(action->text()));
        // The ampersand that marks the access key is removed first, because it may stand anywhere
        // in the label.
        if (action->text().remove(u'&').startsWith(u"Paste")) {
            action->trigger();
            pasted = true;
        }
    }
    menu->close();
    QVERIFY(pasted);
    QCOMPARE(field->text(), u"350"_s); // pasted unfiltered, and the menu did not count as leaving
    press(field, Qt::Key_Tab);
    // Only Tab leaves the field, and only then does 350 lose a turn and become -10.
    QCOMPARE(field->text(), u"-10"_s);
}

// A committed string is not a paste. Its characters meet the filter singly, so from "2a-3" the 2
// and the 3 are added to the "1" and the others are dropped.
void tst_Entry::composedTextPassesTheFilter()
{
    EditField *field = ui(fMain).eTension;
    field->setFocus(Qt::OtherFocusReason);
    field->setText(u"1"_s);
    field->end(false);
    QInputMethodEvent event;
    event.setCommitString(u"2a-3"_s);
    QApplication::sendEvent(field, &event);
    QCOMPARE(field->text(), u"123"_s);
}

namespace {

// What an input method sends, in order: a pre-edit text to show (its caret at its end, drawn
// underlined, as Qt's Wayland text-input and IBus send it), or a commit. Wayland's text-input
// sends a commit with the pre-edit that follows it in one event; IBus sends a commit alone, and
// an empty pre-edit when the composition is given up.
struct ImStep
{
    QString preedit;
    // An empty string stands for no commit. With both strings empty, the step ends the composition
    // without typing anything.
    QString commit;
};

void sendImStep(QWidget *widget, const ImStep &step)
{
    QList<QInputMethodEvent::Attribute> attributes;
    if (!step.preedit.isEmpty()) {
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                   int(step.preedit.size()), underlined)
                   << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                                   int(step.preedit.size()), 1);
    }
    // With an empty pre-edit the attribute list is empty too, and the event then says that nothing
    // is being composed any more.
    QInputMethodEvent event(step.preedit, attributes);
    if (!step.commit.isEmpty())
        event.setCommitString(step.commit);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The test data table stores its values by meta type, so the list of steps needs one. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<ImStep>)

void tst_Entry::preeditNeverChangesTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret"); // -1: the whole text selected, the caret at its end
    QTest::addColumn<QList<ImStep>>("steps");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("selected"); // what is selected afterwards

    const auto pre = [](const QString &text) { return ImStep{text, {}}; };
    const auto commit = [](const QString &text) { return ImStep{{}, text}; };
    QTest::newRow("rejected letters over a selection (IBus)")
        << u"eTension"_s << u"100"_s << -1
        << QList<ImStep>{pre(u"a"_s), pre(u"an"_s), commit(u"an"_s)} << u"100"_s << u"100"_s;
    QTest::newRow("rejected letters over a selection (Wayland)")
        << u"eTension"_s << u"100"_s << -1
        << QList<ImStep>{pre(u"a"_s), pre(u"an"_s), ImStep{{}, u"an"_s}} << u"100"_s << u"100"_s;
    QTest::newRow("accepted digits replace the selection")
        << u"eWeight"_s << u"100"_s << -1
        << QList<ImStep>{pre(u"7"_s), pre(u"78"_s), commit(u"78"_s)} << u"78"_s << QString();
    // The x is refused and the 9 goes in at the caret, after the first character of "100", which
    // gives "1900".
    QTest::newRow("one rejected, one accepted, at the caret")
        << u"eTension"_s << u"100"_s << 1 << QList<ImStep>{pre(u"x"_s), commit(u"x9"_s)}
        << u"1900"_s << QString();
    QTest::newRow("an angle: the sign after the digit rejected")
        << u"eEntry"_s << u"0"_s << -1 << QList<ImStep>{pre(u"3"_s), commit(u"3-"_s)} << u"3"_s
        << QString();
    // The second step commits the 4, which replaces the selected "90", and starts composing the 5
    // in the same event. The commit has to be handled first for the 5 to end up behind it.
    QTest::newRow("a commit with the next pre-edit in one event (Wayland)")
        << u"eExit"_s << u"90"_s << -1
        << QList<ImStep>{pre(u"4"_s), ImStep{u"5"_s, u"4"_s}, commit(u"5"_s)} << u"45"_s
        << QString();
    QTest::newRow("a composition given up over a selection")
        << u"eTension"_s << u"100"_s << -1 << QList<ImStep>{pre(u"a"_s), pre(u"ab"_s), pre({})}
        << u"100"_s << u"100"_s;
    // A click ends the composition where the line edit is concerned: what comes after is typed
    // at the caret the click placed, not into the selection the composition set aside.
    QTest::newRow("a composition given up by a click")
        << u"eWeight"_s << u"100"_s << -1
        << QList<ImStep>{pre(u"a"_s), ImStep{u"click"_s, {}}, commit(u"7"_s)} << u"7100"_s
        << QString();
    QTest::newRow("a composition given up at the caret")
        << u"eEntry"_s << u"12"_s << 1 << QList<ImStep>{pre(u"5"_s), pre({})} << u"12"_s
        << QString();
}

// The field shows the pre-edit without changing its text or selection; only committed
// characters reach the filter, one at a time, and a cancelled composition leaves all as it was.
void tst_Entry::preeditNeverChangesTheField()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QList<ImStep>, steps);
    QFETCH(QString, after);
    QFETCH(QString, selected);

    auto *edit = fMain->findChild<EditField *>(field);
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(before);
    if (caret < 0)
        edit->selectAll();
    else
        edit->setCursorPosition(caret);
    const QStringList shown = results(*fMain);
    for (const ImStep &step : steps) {
        const QString textBefore = edit->text();
        // The pre-edit "click" is a mark in the table, not a text to send. The step clicks into
        // the field and skips the event.
        if (step.preedit == u"click") { // at the start of the text, which it places the caret at
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(1, edit->height() / 2));
            QCOMPARE(edit->text(), textBefore);
            QCOMPARE(edit->cursorPosition(), 0);
            continue;
        }
        sendImStep(edit, step);
        if (step.commit.isEmpty())
            QCOMPARE(edit->text(), textBefore); // a pre-edit alone changes nothing
    }
    QCOMPARE(edit->text(), after);
    QCOMPARE(edit->selectedText(), selected);
    // The caret is compared only where a composition that began without a selection left the text
    // alone; otherwise it has moved with the typing.
    if (after == before && caret >= 0)
        QCOMPARE(edit->cursorPosition(), caret);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(results(*fMain), shown);
    QVERIFY(boxes.empty());
    // The field goes on as after typing: a key still replaces what is selected.
    const int at = edit->cursorPosition();
    type(edit, u'5');
    // With a selection the 5 replaces it and stands alone. Without one it goes in at the caret:
    // "78" becomes "785", and "7100" with the caret after the 7 becomes "75100".
    QCOMPARE(edit->text(), selected.isEmpty() ? QString(after).insert(at, u'5') : u"5"_s);
}

void tst_Entry::shiftDeleteCuts_data()
{
    QTest::addColumn<QString>("field");
    // 14 lies within the range of both angle fields, so leaving rewrites none of the four texts.
    QTest::addColumn<QString>("left"); // the field's text once Tab has left it
    QTest::newRow("entry") << u"eEntry"_s << u"14"_s;
    QTest::newRow("exit") << u"eExit"_s << u"14"_s;
    QTest::newRow("tension") << u"eTension"_s << u"14"_s;
    QTest::newRow("weight") << u"eWeight"_s << u"14"_s;
}

// Shift+Delete cuts as Ctrl+Insert copies: the selection goes to the clipboard and leaves the
// field, and the edit stays pending until the field is left.
void tst_Entry::shiftDeleteCuts()
{
    QFETCH(QString, field);
    QFETCH(QString, left);
    // A known text on the clipboard keeps a leftover from an earlier row from passing for the cut.
    QApplication::clipboard()->setText(u"unchanged"_s);
    auto *edit = fMain->findChild<EditField *>(field);
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(u"1234"_s);
    // Starts at index 1 and is 2 characters long, which selects "23" and leaves "14" with the
    // caret between the two.
    edit->setSelection(1, 2);
    const QStringList shown = results(*fMain);
    press(edit, Qt::Key_Delete, Qt::ShiftModifier, u"\x7F"_s);
    QCOMPARE(edit->text(), u"14"_s);
    QCOMPARE(edit->cursorPosition(), 1);
    QCOMPARE(QApplication::clipboard()->text(), u"23"_s);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(results(*fMain), shown);
    press(edit, Qt::Key_Tab);
    QCOMPARE(edit->text(), left);
    QVERIFY(results(*fMain) != shown);
    QVERIFY(boxes.empty());
}

void tst_Entry::keysTypeOnlyWhatTheFilterTakes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret"); // -1: the whole text selected
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // the key's text as X11 gives it
    QTest::addColumn<QString>("after");

    const int alt = Qt::AltModifier, meta = Qt::MetaModifier, ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier, altGr = Qt::GroupSwitchModifier;
    const auto row = [](const char *name, const char *field, const QString &before, int caret,
                        int key, int modifiers, const QString &text, const QString &after) {
        QTest::newRow(name) << QString::fromLatin1(field) << before << caret << key << modifiers
                            << text << after;
    };
    // Alt and the logo key are the menus' and the desktop's.
    row("Alt+A in a load field", "eTension", u"100"_s, 3, Qt::Key_A, alt, u"a"_s, u"100"_s);
    row("Alt+minus in a load field", "eTension", u"100"_s, 3, Qt::Key_Minus, alt, u"-"_s, u"100"_s);
    row("Alt+5 in an angle field", "eEntry", u"0"_s, 1, Qt::Key_5, alt, u"5"_s, u"0"_s);
    row("Alt+point in an angle field", "eEntry", u"0"_s, 1, Qt::Key_Period, alt, u"."_s, u"0"_s);
    row("Super+W", "eEntry", u"0"_s, 1, Qt::Key_W, meta, u"w"_s, u"0"_s);
    row("Super+5", "eWeight", u"100"_s, 3, Qt::Key_5, meta, u"5"_s, u"100"_s);
    row("Alt+Backspace", "eWeight", u"100"_s, 3, Qt::Key_Backspace, alt, u"\b"_s, u"100"_s);
    // AltGr gives ordinary characters, which meet the filter.
    row("AltGr+Q of a German keyboard", "eEntry", u"1"_s, 1, Qt::Key_At, altGr, u"@"_s, u"1"_s);
    row("AltGr+E of a German keyboard", "eTension", u"100"_s, 3, 0x20AC, altGr, u"€"_s, u"100"_s);
    row("AltGr+Shift+1 of a Persian keyboard", "eTension", u"100"_s, 3, Qt::Key_1, altGr | shift,
        u"1"_s, u"1001"_s);
    row("AltGr+2 of a German keyboard", "eWeight", u"100"_s, 3, Qt::Key_twosuperior, altGr, u"²"_s,
        u"100"_s);
    // A key text of several characters goes in character by character.
    row("two characters, the second rejected", "eEntry", u"0"_s, 1, 0, 0, u"5-"_s, u"05"_s);
    row("two characters into a load field", "eWeight", u"100"_s, 3, 0, 0, u"1a"_s, u"1001"_s);
    row("two characters replacing a selection", "eExit", u"90"_s, -1, 0, 0, u"45"_s, u"45"_s);
    // This character takes two UTF-16 units in the string. Neither may get in, or half a character
    // would stay in the field.
    row("a character beyond 65535", "eTension", u"100"_s, 3, 0x1F600, 0, u"😀"_s, u"100"_s);
    row("zero-width non-joiner, Persian Shift+Space", "eEntry", u"4"_s, 1, 0x200C, shift,
        u"\u200C"_s, u"4"_s);
    row("keypad point", "eEntry", u"1"_s, 1, Qt::Key_Period, int(Qt::KeypadModifier), u"."_s,
        u"1."_s);
    // Ctrl types control characters, which the filters reject, and nothing else.
    row("Ctrl+Backspace types 127", "eEntry", u"12"_s, 2, Qt::Key_Backspace, ctrl, u"\b"_s,
        u"12"_s);
    row("Ctrl+Shift+Backspace", "eTension", u"12"_s, 2, Qt::Key_Backspace, ctrl | shift, u"\b"_s,
        u"12"_s);
    row("Shift+Backspace is Backspace", "eEntry", u"12"_s, 2, Qt::Key_Backspace, shift, u"\b"_s,
        u"1"_s);
    row("Ctrl+Y", "eTension", u"12"_s, 2, Qt::Key_Y, ctrl, u"\x19"_s, u"12"_s);
    row("Ctrl+Shift+Z", "eEntry", u"12"_s, 2, Qt::Key_Z, ctrl | shift, u"\x1A"_s, u"12"_s);
    row("Ctrl+U", "eWeight", u"12"_s, 2, Qt::Key_U, ctrl, u"\x15"_s, u"12"_s);
    row("Ctrl+5", "eEntry", u"1"_s, 1, Qt::Key_5, ctrl, u"\x1D"_s, u"1"_s);
    row("Ctrl+Space", "eEntry", u"1"_s, 1, Qt::Key_Space, ctrl, QString(QChar(0)), u"1"_s);
    row("Ctrl+H is a backspace", "eTension", u"12"_s, 2, Qt::Key_H, ctrl, u"\b"_s, u"1"_s);
    // Keys without a character.
    row("Delete deletes after the caret", "eEntry", u"12"_s, 0, Qt::Key_Delete, 0, u"\x7F"_s,
        u"2"_s);
    row("Ctrl+Delete does nothing", "eTension", u"12"_s, 0, Qt::Key_Delete, ctrl, u"\x7F"_s,
        u"12"_s);
    // Shift+Delete cuts, so without a selection there is nothing for it to do. It must not fall
    // back to deleting the character after the caret, as Delete does.
    row("Shift+Delete without a selection", "eWeight", u"12"_s, 0, Qt::Key_Delete, shift, u"\x7F"_s,
        u"12"_s);
    row("F20, the cut key, does nothing", "eEntry", u"12"_s, -1, Qt::Key_F20, 0, QString(),
        u"12"_s);
    row("Escape", "eEntry", u"12"_s, 2, Qt::Key_Escape, 0, u"\x1B"_s, u"12"_s);
}

void tst_Entry::keysTypeOnlyWhatTheFilterTakes()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, after);

    auto *edit = fMain->findChild<EditField *>(field);
    edit->setFocus(Qt::OtherFocusReason);
    edit->setText(before);
    if (caret < 0)
        edit->selectAll();
    else
        edit->setCursorPosition(caret);
    const QStringList shown = results(*fMain);
    // Results are noted before the key and compared after it, because an accepted character too
    // must leave them alone until the field is left.
    press(edit, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(edit->text(), after);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(results(*fMain), shown); // typing never recalculates
    QVERIFY(boxes.empty());
}

void tst_Entry::longTextsRoundTrip_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("written"); // empty: the text is kept as it is
    QTest::addColumn<int>("position");

    // The larger length is 1048576 characters, far past the 32767 a QLineEdit holds by default,
    // and so is the smaller one.
    for (const int length : {40000, 1 << 20}) {
        const QString zeros(length, u'0');
        const QByteArray size = QByteArray::number(length);
        QTest::addRow("exit, zeros and a one, %s", size.constData())
            << u"eExit"_s << zeros + u"1"_s << u"1"_s << 1;
        QTest::addRow("entry, blanks and 45, %s", size.constData())
            << u"eEntry"_s << QString(length, u' ') + u"45"_s << u"45"_s << 225;
        // The zeros in the exponent change nothing, so the text reads as 1e5. Less 277 turns, or
        // 99720, that leaves 280, which is -80 as an entry angle and position 100. The exponent
        // form counts as a fraction, so it is written with a decimal.
        QTest::addRow("entry, an exponent of zeros and a five, %s", size.constData())
            << u"eEntry"_s << u"1e"_s + zeros + u"5"_s << u"-80.0"_s << 100;
        // Load fields are never rewritten, so the text must come back with all its zeros. The
        // position is compared only for the angle fields.
        QTest::addRow("tension, zeros and 250, %s", size.constData())
            << u"eTension"_s << zeros + u"250"_s << QString() << 90;
        QTest::addRow("weight, zeros and 50, %s", size.constData())
            << u"eWeight"_s << zeros + u"50"_s << QString() << 90;
    }
}

// A pasted text of any length is held whole, read, normalised and written back.
void tst_Entry::longTextsRoundTrip()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, written);
    QFETCH(int, position);

    auto *edit = fMain->findChild<EditField *>(field);
    QApplication::clipboard()->setText(pasted);
    edit->setFocus(Qt::TabFocusReason); // selects the whole text, which the paste replaces
    press(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(edit->text().size(), pasted.size());
    press(edit, Qt::Key_End);
    // A zero is accepted by each of the filters at the end of these texts, so it shows that typing
    // still works at full length.
    type(edit, u'0'); // one more character typed at its end, and taken back
    QCOMPARE(edit->text().size(), pasted.size() + 1);
    press(edit, Qt::Key_Backspace);
    press(edit, Qt::Key_Tab);
    QCOMPARE(edit->text(), written.isEmpty() ? pasted : written);
    const ScrollBar *bar = edit == ui(fMain).eEntry ? ui(fMain).sbEntry : ui(fMain).sbExit;
    QCOMPARE(bar->value(),
             edit == ui(fMain).eEntry || edit == ui(fMain).eExit ? position : bar->value());
    QCOMPARE(results(*fMain), modelResults(*fMain));
    QVERIFY(boxes.empty());
    edit->setText(QString()); // keeps the next rows quick
}

void tst_Entry::menusAndWindowsLeaveTheEditPending_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("menu opened with Alt+F, closed with Escape") << u"Alt+F"_s;
    QTest::newRow("menu bar entered with Alt alone, left with Escape") << u"Alt"_s;
    QTest::newRow("menu opened with the mouse and closed") << u"mouse"_s;
    QTest::newRow("About chosen with Alt+H, A, closed with Enter") << u"About"_s;
    QTest::newRow("the error box shown for another field and closed") << u"box"_s;
    QTest::newRow("the mouse wheel turned over a unit box") << u"wheel"_s;
}

// An edited "30" in the entry field is neither normalised nor calculated with until the field
// is left by Tab: the menus, a window and the error box coming and going do not leave it.
void tst_Entry::menusAndWindowsLeaveTheEditPending()
{
    QFETCH(QString, how);
    EditField *field = ui(fMain).eEntry;
    field->setFocus(Qt::TabFocusReason);
    // Entering by Tab has selected the "0", so the first key replaces it and the field holds "30"
    // and not "030".
    QTest::keyClicks(field, u"30"_s);
    const QStringList before = results(*fMain);
    // Looks every 20 ms whether the window is visible and holds the focus, then closes it with
    // Enter. It has to be started before the window opens, because the key press that opens the
    // window does not return until it is closed.
    const auto closeWhenShown = [](QWidget *window) {
        auto *timer = new QTimer(window);
        QObject::connect(timer, &QTimer::timeout, window, [window, timer] {
            if (!window->isVisible() || !QApplication::focusWidget()
                || QApplication::focusWidget()->window() != window)
                return;
            timer->deleteLater();
            press(QApplication::focusWidget(), Qt::Key_Return, {}, u"\r"_s);
        });
        timer->start(20);
    };

    if (how == u"Alt+F") {
        press(field, Qt::Key_F, Qt::AltModifier, u"f"_s);
        QVERIFY(QApplication::activePopupWidget());
        press(QApplication::activePopupWidget(), Qt::Key_Escape);
        // The first Escape closes the menu; the second goes to whatever holds the focus then, so
        // that the menu bar is left as well.
        press(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (how == u"Alt") {
        press(field, Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), ui(fMain).MainMenu1);
        press(ui(fMain).MainMenu1, Qt::Key_Escape);
    } else if (how == u"mouse") {
        const QRect help = ui(fMain).MainMenu1->actionGeometry(ui(fMain).Help1->menuAction());
        QTest::mouseClick(ui(fMain).MainMenu1, Qt::LeftButton, {}, help.center());
        QVERIFY(QApplication::activePopupWidget());
        // The second click on the same title closes the menu the first one opened.
        QTest::mouseClick(ui(fMain).MainMenu1, Qt::LeftButton, {}, help.center());
    } else if (how == u"About") {
        closeWhenShown(dlgAbout);
        press(field, Qt::Key_H, Qt::AltModifier, u"h"_s);
        QVERIFY(QApplication::activePopupWidget());
        press(QApplication::activePopupWidget(), Qt::Key_A, {}, u"a"_s);
        QVERIFY(!dlgAbout->isVisible());
    } else if (how == u"wheel") {
        for (QComboBox *box : {ui(fMain).cbUnitTen, ui(fMain).ComboBox2}) {
            const QPointF at(box->width() / 2.0, box->height() / 2.0);
            // One notch of the wheel each way. If a unit box took a notch, its unit or the focus
            // could change, which the checks after the branches would show.
            for (int delta : {-120, 120}) {
                QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QSpontaneKeyEvent::setSpontaneous(&wheel); // as the window system sends it
                // Handed to notify directly, because QApplication::sendEvent would clear the
                // spontaneous mark set in the line before.
                qApp->notify(box, &wheel);
            }
        }
    } else {
        // Another field's text that does not read with a point: an arrow step of the exit
        // scroll bar shows the real box, which Enter closes.
        ui(fMain).eExit->setText(u"9,5"_s);
        setErrorBoxPresenter(nullptr);
        // Queued before the step that opens the box, since that call returns only when the box is
        // closed. The queued function runs inside the box's own event loop and waits up to 200
        // times 10 ms for it to appear.
        QTimer::singleShot(0, fMain, [&] {
            for (int i = 0; i < 200 && !QApplication::activeModalWidget(); ++i)
                QTest::qWait(10);
            if (QWidget *box = QApplication::activeModalWidget())
                press(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return, {}, u"\r"_s);
        });
        ui(fMain).sbExit->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // Back to recording before the checks, so that an unexpected message below lands in the
        // list and does not stop the test.
        setErrorBoxPresenter([this](const ErrorBoxContent &box) { boxes.push_back(box); });
        QVERIFY(!QApplication::activeModalWidget());
        // The bar keeps its new position although its handling ended in a message.
        QCOMPARE(ui(fMain).sbExit->value(), 91);
    }

    // The focus may come back only after further events, so this waits for it while the checks
    // below look once.
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->text(), u"30"_s);
    QCOMPARE(ui(fMain).sbEntry->value(), 180);
    QCOMPARE(results(*fMain), before);
    type(field, u'5'); // the edit goes on where it was
    press(field, Qt::Key_Tab);
    QCOMPARE(field->text(), u"-55"_s); // 305 normalised
    // 305 less a turn is -55, and -55 + 180 is 125.
    QCOMPARE(ui(fMain).sbEntry->value(), 125);
    QVERIFY(results(*fMain) != before);
    QVERIFY(boxes.empty());
}

// Entered by Tab, a field's text is selected so that typing replaces it; a look at the menus in
// between does not change that.
void tst_Entry::menuBarKeepsTheSelection()
{
    EditField *field = ui(fMain).eExit;
    field->setFocus(Qt::TabFocusReason);
    QCOMPARE(field->selectedText(), u"90"_s);
    press(field, Qt::Key_Alt, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), ui(fMain).MainMenu1);
    press(ui(fMain).MainMenu1, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), field);
    // If the selection had been lost, the 4 would have joined the 90 instead of replacing it.
    type(field, u'4');
    QCOMPARE(field->text(), u"4"_s);
}

void tst_Entry::scrollWithUnreadableFieldText_data()
{
    QTest::addColumn<QString>("text");
    // When the field is left, a decimal comma reads, as the row with 12,5 shows. A move of the
    // scroll bar reads the text with a point only, so the same kind of text brings a box there.
    QTest::newRow("decimal comma") << u"1,5"_s;
    QTest::newRow("emptied") << QString();
}

void tst_Entry::scrollWithUnreadableFieldText()
{
    QFETCH(QString, text);
    EditField *field = ui(fMain).eEntry;
    field->setFocus(Qt::OtherFocusReason);
    field->setText(text);
    const QStringList before = results(*fMain);
    ui(fMain).sbEntry->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].text, u"'%1' is not a valid floating point value."_s.arg(text));
    // The bar has moved by the time the text is read, and the failure does not take it back. The
    // text and the results stay as they were, so field and bar disagree until one of them changes.
    QCOMPARE(ui(fMain).sbEntry->value(), 181);
    QCOMPARE(field->text(), text);
    QCOMPARE(results(*fMain), before);
    QCOMPARE(QApplication::focusWidget(), field);
}

void tst_Entry::leavingWithATextBeyondTheDoubleRange()
{
    const QStringList before = results(*fMain);
    // A number too large for a double is treated differently from a text that does not read:
    // instead of counting as 0 it brings a box, and the field, the bar and the results are left
    // alone.
    leave(ui(fMain).eEntry, u"1e830"_s);
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].text, u"Floating point overflow."_s);
    QCOMPARE(ui(fMain).eEntry->text(), u"1e830"_s);
    QCOMPARE(ui(fMain).sbEntry->value(), 180);
    QCOMPARE(results(*fMain), before);
}

void tst_Entry::leavingALoadFieldThatDoesNotRead()
{
    leave(ui(fMain).eTension, u"1.5"_s);
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].text, u"'1.5' is not a valid floating point value."_s);
    // The tension has to read again before the weight is left, so that the second message can only
    // be about the weight.
    ui(fMain).eTension->setText(u"100"_s);
    leave(ui(fMain).eWeight, QString());
    QCOMPARE(int(boxes.size()), 2);
    QCOMPARE(boxes[1].text, u"'' is not a valid floating point value."_s);
}

// Enter moves the focus, which runs the field's exit handling inside the key's handling: the
// failure there ends both and is shown once.
void tst_Entry::failureInsideEnterEndsItWithOneBox()
{
    EditField *field = ui(fMain).eTension;
    field->setFocus(Qt::TabFocusReason);
    field->setText(u"1.5"_s);
    press(field, Qt::Key_Return, {}, u"\r"_s);
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].text, u"'1.5' is not a valid floating point value."_s);
    QCOMPARE(field->text(), u"1.5"_s);
}

void tst_Entry::deactivatingIsNotLeaving()
{
    EditField *field = ui(fMain).eEntry;
    field->setFocus(Qt::TabFocusReason);
    field->setText(u"350"_s);
    QWidget other;
    // The window needs to accept the focus, so that the field really loses it and not just its
    // window's activation.
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(field->text(), u"350"_s);
    fMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fMain));
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->text(), u"350"_s);
    // The edit was still pending after the trip to the other window, and this Tab is the first
    // real exit: 350 becomes -10.
    press(field, Qt::Key_Tab);
    QCOMPARE(field->text(), u"-10"_s);
}

void tst_Entry::leavingALoadFieldRecalculates()
{
    const QStringList before = results(*fMain);
    leave(ui(fMain).eTension, u"250"_s);
    QCOMPARE(ui(fMain).eTension->text(), u"250"_s); // never rewritten
    QVERIFY(results(*fMain) != before);
    QCOMPARE(results(*fMain), modelResults(*fMain));
    // With a weight of 0 the window has to show just what the model gives, including any result
    // the model leaves out.
    leave(ui(fMain).eWeight, u"0"_s);
    QCOMPARE(results(*fMain), modelResults(*fMain));
}

// The focus went to another window and comes back to another control of the main window, as
// when a click into an inactive window arrives before its activation.
void tst_Entry::leftWhenTheFocusComesBackToAnotherControl()
{
    ui(fMain).eExit->setFocus(Qt::TabFocusReason);
    ui(fMain).eExit->setText(u"-90"_s);
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // In an inactive window this only notes which control gets the focus later, so the exit field
    // is not treated as left yet and still holds "-90".
    ui(fMain).ComboBox2->setFocus(Qt::MouseFocusReason); // the window is not active yet
    QCOMPARE(ui(fMain).eExit->text(), u"-90"_s);
    fMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fMain));
    QCOMPARE(QApplication::focusWidget(), ui(fMain).ComboBox2);
    // The exit handling has caught up on activation: -90 plus a turn is 270, in the field and on
    // the bar.
    QCOMPARE(ui(fMain).eExit->text(), u"270"_s);
    QCOMPARE(ui(fMain).sbExit->value(), 270);
}

QTEST_MAIN(tst_Entry)
#include "tst_entry.moc"
