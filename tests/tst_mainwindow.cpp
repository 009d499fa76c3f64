/*
 * Drives the real main window through its fields, keys, clicks and size, and compares what it
 * shows with the result model and the expected pictures. Nearly all tests share one window, made
 * in initTestCase and published through fMain; firstDrawing makes another of its own. Most tests
 * put texts into the input fields, call Recalculate themselves and read the result fields or the
 * canvas, while modelRun and written give the expected texts for the same inputs. After each test
 * function and data row, cleanup puts the default inputs and results back, and the failure and
 * layout tests count on that.
 */
#include "core/decimal.h"
#include "core/exceptions.h"
#include "expected_pictures.h"
#include "result_model.h"
#include "support.h"
#include "windows.h"
#include "worked_results.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include <clocale>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The seven result fields in the order the results table lists them.
QList<QLineEdit *> resultFields(TfMain &w)
{
    // Tests compare this list index by index with the texts of a model run, so the order here has
    // to stay that of the model's result fields.
    return {ui(&w).eVertical, ui(&w).eHorizontal, ui(&w).eTotal, ui(&w).eVerSens,
            ui(&w).eHorSens,  ui(&w).eTotSens,    ui(&w).eCalFac};
}

// Taking the texts as one list lets a single comparison cover all the fields, and a failure then
// tells the index that differs.
QStringList texts(const QList<QLineEdit *> &fields)
{
    QStringList out;
    for (const QLineEdit *field : fields)
        out << field->text();
    return out;
}

// setText sends no key events, so texts such as "1 0" reach the fields without being typed. The
// calculation is left to the caller, who must call Recalculate before reading any result.
void setInputs(TfMain &w, const QString &entry, const QString &exit, const QString &tension,
               const QString &weight)
{
    ui(&w).eEntry->setText(entry);
    ui(&w).eExit->setText(exit);
    ui(&w).eTension->setText(tension);
    ui(&w).eWeight->setText(weight);
}

// Refers to the canvas's own image and is no snapshot. A test that wants to compare the picture
// before and after a run has to copy it first, or it would compare the image with itself.
const QImage &picture(TfMain &w)
{
    return ui(&w).iDraw->canvas().image();
}

// The view owns nothing, so the string must outlive it; within modelRun the arguments live until
// the call has returned. The length counts UTF-16 units, which is what QString::size gives.
std::u16string_view view(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())};
}

// Gives the expected outcome for the same four texts the window gets, without touching the window.
// A failure comes back in the run's failure text, where the window throws an exception.
model::Run modelRun(const QString &entry, const QString &exit, const QString &tension,
                    const QString &weight)
{
    return model::recalculate(view(entry), view(exit), view(tension), view(weight));
}

// The texts of the fields a run wrote, in table order; a null string for one it did not reach.
QStringList written(const model::Run &run)
{
    QStringList out;
    // The null string matters: the failure test tells a field that was not reached from one that
    // was written by isNull.
    for (const auto &text : run.text)
        out << (text ? QString::fromStdString(*text) : QString());
    return out;
}

// Calculated during static initialisation, before QTEST_MAIN has made the application, so nothing
// that needs a running QApplication may enter into it. The inputs must stay equal to those cleanup
// sets.
const QStringList defaultResults = written(modelRun(u"0"_s, u"90"_s, u"100"_s, u"100"_s));

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test knows these three by name: the first runs once before the tests, cleanup after each
    // test function or data row, the last once at the end.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    // Qt Test runs the slots in the order of their declaration, so this one has to stay ahead of
    // the other tests.
    void firstShow();
    void workedResults_data();
    void workedResults();
    void failedRunsKeepWhatTheyHadNotReached_data();
    void failedRunsKeepWhatTheyHadNotReached();
    void layout_data();
    void layout();
    void windowPlacement();
    void resultFieldsAndUnitBoxesChangeNothing();
    void longResultsShowTheirStart_data();
    void longResultsShowTheirStart();
    void tabOrder();
    void resizingMovesNothing();
    void firstDrawing();
    void redrawEqualsFreshDrawing();
    void storedLineEndsAreUntruncated();

private:
    std::unique_ptr<TfMain> window;
};

// A check that fails here returns before the window exists, and Qt Test then runs none of the
// tests.
void tst_MainWindow::initTestCase()
{
    // Only a run started with this variable set is held to a comma locale; otherwise both checks
    // are skipped.
    if (qEnvironmentVariableIsSet("WTC_EXPECT_COMMA_LOCALE")) {
        // The run is only worth something if the process really writes a decimal comma.
        QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point), u","_s);
        // Qt finds the system's locale on its own, so the C library's answer above does not settle
        // this one.
        QCOMPARE(QLocale::system().decimalPoint(), u","_s);
    }
    useProgramStyle(); // the main window alone, in the style start-up gives it
    window = std::make_unique<TfMain>();
    fMain = window.get();
    window->show();
    // QApplication::focusWidget gives null while no window of the program is active, and firstShow
    // asks for it next.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void tst_MainWindow::cleanup()
{
    // The default inputs can be calculated to the end, so this run rewrites all the result fields,
    // also those that a failed run left with a mix of old and new texts.
    setInputs(*window, u"0"_s, u"90"_s, u"100"_s, u"100"_s);
    window->Recalculate();
}

void tst_MainWindow::cleanupTestCase()
{
    // Cleared before the window is destroyed, so that fMain never points to a dead window.
    fMain = nullptr;
    window.reset();
}

void tst_MainWindow::firstShow()
{
    // Run before any other test changes the window.
    TfMain &w = *window;
    QCOMPARE(texts({ui(&w).eEntry, ui(&w).eExit, ui(&w).eTension, ui(&w).eWeight}),
             (QStringList{u"0"_s, u"90"_s, u"100"_s, u"100"_s}));
    // The entry bar stands 180 above its angle, because entry angles begin at -180 and the bar at
    // 0: angle 0 gives 180. The exit bar has no such offset, so 90 stays 90.
    QCOMPARE(ui(&w).sbEntry->value(), 180);
    QCOMPARE(ui(&w).sbExit->value(), 90);
    QCOMPARE(texts(resultFields(w)), defaultResults);
    QVERIFY(w.drawn());
    QCOMPARE(QApplication::focusWidget(), ui(&w).eEntry);
    // The first field starts with its whole text selected, so that typing replaces it.
    QCOMPARE(ui(&w).eEntry->selectedText(), u"0"_s);
}

void tst_MainWindow::workedResults_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QString>("tension");
    QTest::addColumn<QString>("weight");
    // vertical, horizontal, total, the three halves, factor
    QTest::addColumn<QStringList>("results");

    // Takes the inputs alone and asks the model for the expected texts, so a new row needs no
    // results worked out by hand.
    const auto row = [](const char *name, const char *entry, const char *exit, const char *tension,
                        const char *weight) {
        const auto text = [](const char *s) { return QString::fromUtf8(s); };
        QTest::newRow(name) << text(entry) << text(exit) << text(tension) << text(weight)
                            << written(
                                   modelRun(text(entry), text(exit), text(tension), text(weight)));
    };
    for (const worked::Row &worked : worked::rows)
        row(worked.name, worked.entry, worked.exit, worked.tension, worked.weight);
    // An angle that cannot be read, such as "-", does not end the run, whereas an unreadable
    // tension or weight raises EConvertError, as the table of failed runs shows.
    row("unreadable angles count as zero", "", "-", "100", "100");
    // Blanks around a number are accepted; a blank inside it, as in the weight "1 0" of the failed
    // runs, is not. The tension here is 1000.
    row("tension with blanks and an exponent", "0", "90", " 1e3 ", "0");
}

void tst_MainWindow::workedResults()
{
    QFETCH(QString, entry);
    QFETCH(QString, exit);
    QFETCH(QString, tension);
    QFETCH(QString, weight);
    QFETCH(QStringList, results);

    setInputs(*window, entry, exit, tension, weight);
    window->Recalculate();
    QCOMPARE(texts(resultFields(*window)), results);
    // The inputs are never rewritten by the calculation.
    QCOMPARE(texts({ui(window.get()).eEntry, ui(window.get()).eExit, ui(window.get()).eTension,
                    ui(window.get()).eWeight}),
             (QStringList{entry, exit, tension, weight}));
    // The separator is shared by the whole program, so a run must leave it as the comma, whether
    // it completes or, as in the next test, ends in an exception.
    QCOMPARE(DecimalSeparator, u',');
}

// Together the rows pin down the order of a run: angles, factor, horizontal force, vertical force,
// total, halves. The tension is read after the factor is written, and the weight only after the
// horizontal force. Thus a bad weight leaves a new factor and a new horizontal force beside five
// old texts.
void tst_MainWindow::failedRunsKeepWhatTheyHadNotReached_data()
{
    // The exit angle has no column, as the test sets it to 90 in each row. The entry angle differs
    // from the default 0, so that a rewritten field gets a text unlike its default one.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("tension");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    // Per result field, in table order: "=" kept its default text, "*" rewritten.
    QTest::addColumn<QStringList>("after");

    const QString invalid = u"'%1' is not a valid floating point value"_s;
    const QString overflow = u"Floating point overflow"_s;
    // The decimal separator is the comma here, so the point makes the tension unreadable. Angles
    // do take a point, as the -179.5 in redrawEqualsFreshDrawing shows.
    QTest::newRow("tension with a point")
        << u"30"_s << u"100.5"_s << u"100"_s << u"EConvertError"_s << invalid.arg(u"100.5"_s)
        << QStringList{u"="_s, u"="_s, u"="_s, u"="_s, u"="_s, u"="_s, u"*"_s};
    QTest::newRow("empty tension")
        << u"30"_s << u""_s << u"100"_s << u"EConvertError"_s << invalid.arg(u""_s)
        << QStringList{u"="_s, u"="_s, u"="_s, u"="_s, u"="_s, u"="_s, u"*"_s};
    QTest::newRow("weight fails after the horizontal force")
        << u"30"_s << u"100"_s << u"1 0"_s << u"EConvertError"_s << invalid.arg(u"1 0"_s)
        << QStringList{u"="_s, u"*"_s, u"="_s, u"="_s, u"="_s, u"="_s, u"*"_s};
    // 1e400 is a well-formed number, so reading it raises no EConvertError; it lies beyond the
    // largest double, about 1.8e308, and the force cannot be held.
    QTest::newRow("tension overflows the horizontal force")
        << u"30"_s << u"1e400"_s << u"100"_s << u"EOverflow"_s << overflow
        << QStringList{u"="_s, u"="_s, u"="_s, u"="_s, u"="_s, u"="_s, u"*"_s};
    QTest::newRow("weight overflows the vertical force")
        << u"30"_s << u"100"_s << u"1e309"_s << u"EOverflow"_s << overflow
        << QStringList{u"="_s, u"*"_s, u"="_s, u"="_s, u"="_s, u"="_s, u"*"_s};
    // The tension and both forces fit a double and are written, but squaring a force near 1e200
    // gives about 1e400, so the run ends at the total.
    QTest::newRow("sum of squares overflows")
        << u"30"_s << u"1e200"_s << u"0"_s << u"EOverflow"_s << overflow
        << QStringList{u"*"_s, u"*"_s, u"="_s, u"="_s, u"="_s, u"="_s, u"*"_s};
    // The angles come first, so this failure stops the run before even the factor is written.
    QTest::newRow("angle beyond the double range writes nothing")
        << u"1e400"_s << u"100"_s << u"100"_s << u"EOverflow"_s << overflow
        << QStringList{u"="_s, u"="_s, u"="_s, u"="_s, u"="_s, u"="_s, u"="_s};
}

void tst_MainWindow::failedRunsKeepWhatTheyHadNotReached()
{
    QFETCH(QString, entry);
    QFETCH(QString, tension);
    QFETCH(QString, weight);
    QFETCH(QString, error);
    QFETCH(QString, message);
    QFETCH(QStringList, after);

    const QImage before = picture(*window).copy();
    setInputs(*window, entry, u"90"_s, tension, weight);
    // Stays empty if nothing is thrown, and the comparison below then fails, since each row names
    // an error.
    QString caught;
    try {
        window->Recalculate();
    } catch (const EConvertError &e) {
        caught = u"EConvertError: "_s + QString::fromStdString(e.message());
    } catch (const EOverflow &e) {
        caught = u"EOverflow: "_s + QString::fromStdString(e.message());
    }
    QCOMPARE(caught, error + u": "_s + message);

    // The model ends its run at the same step, and the fields rewritten hold its texts.
    const model::Run run = modelRun(entry, u"90"_s, tension, weight);
    QCOMPARE(QString::fromStdU16String(run.failure), message);
    const QStringList expected = written(run);
    const QStringList now = texts(resultFields(*window));
    for (int i = 0; i < now.size(); ++i) {
        // Ties the row's marks to the model: a field marked "=" must be one the model did not
        // reach, and the reverse.
        QCOMPARE(expected[i].isNull(), after[i] == u"=");
        QCOMPARE(now[i], after[i] == u"=" ? defaultResults[i] : expected[i]);
        // If the new text happened to equal the default one, a field that was never written would
        // pass unnoticed, so the row's inputs must give a different text.
        if (after[i] == u"*")
            QVERIFY2(now[i] != defaultResults[i], qPrintable(now[i]));
    }
    QCOMPARE(picture(*window), before); // a run that fails does not redraw
    QCOMPARE(DecimalSeparator, u',');
}

void tst_MainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    const auto row = [](const char *name, const char *parent, QRect geometry, const char *text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry
                            << QString::fromLatin1(text);
    };
    // A result field shows what the first run wrote.
    const auto result = [](const char *name, QRect geometry, model::ResultField field) {
        QTest::newRow(name) << QString::fromLatin1(name) << u"gbResults"_s << geometry
                            << defaultResults[field];
    };
    // Each rectangle is x, y, width, height, relative to the parent named beside it. So lEntry at
    // 8, 42 in gbAngles, which itself lies at 8, 12, stands at 16, 54 in clientContents.
    row("gbAngles", "clientContents", {8, 12, 273, 141}, "Angles");
    row("gbTension", "clientContents", {8, 160, 273, 49}, "Tension");
    row("gbRoller", "clientContents", {8, 216, 273, 49}, "Roller");
    row("gbResults", "clientContents", {8, 276, 273, 173}, "Results");
    row("Panel1", "clientContents", {288, 16, 601, 601}, "");
    row("sbEntry", "gbAngles", {8, 16, 257, 17}, "");
    row("lEntry", "gbAngles", {8, 42, 27, 13}, "Entry:");
    row("eEntry", "gbAngles", {64, 38, 41, 21}, "0");
    row("sbExit", "gbAngles", {8, 88, 257, 17}, "");
    row("lExit", "gbAngles", {8, 114, 20, 13}, "Exit:");
    row("Label7", "gbAngles", {60, 114, 3, 13}, "-");
    row("eExit", "gbAngles", {64, 110, 41, 21}, "90");
    row("Label1", "gbTension", {16, 20, 64, 13}, "Web Tension");
    row("eTension", "gbTension", {112, 16, 41, 21}, "100");
    row("cbUnitTen", "gbTension", {160, 16, 41, 21}, "N");
    row("Label2", "gbRoller", {16, 20, 34, 13}, "Weight");
    row("eWeight", "gbRoller", {112, 16, 41, 21}, "100");
    row("ComboBox1", "gbRoller", {160, 16, 41, 21}, "N");
    row("Label9", "gbResults", {64, 16, 24, 13}, "Total");
    row("Label8", "gbResults", {144, 16, 67, 13}, "Per Sensor (2)");
    row("Label3", "gbResults", {8, 42, 38, 13}, "Vertical:");
    result("eVertical", {64, 38, 65, 21}, model::Vertical);
    result("eVerSens", {144, 38, 65, 21}, model::VerticalPerSensor);
    row("ComboBox2", "gbResults", {216, 38, 41, 21}, "N");
    row("Label5", "gbResults", {8, 74, 50, 13}, "Horizontal:");
    result("eHorizontal", {64, 70, 65, 21}, model::Horizontal);
    result("eHorSens", {144, 70, 65, 21}, model::HorizontalPerSensor);
    row("ComboBox3", "gbResults", {216, 70, 41, 21}, "N");
    row("Label4", "gbResults", {8, 106, 27, 13}, "Total:");
    result("eTotal", {64, 102, 65, 21}, model::Total);
    result("eTotSens", {144, 102, 65, 21}, model::TotalPerSensor);
    row("ComboBox4", "gbResults", {216, 102, 41, 21}, "N");
    row("Label6", "gbResults", {8, 138, 124, 13}, "Calibration Factor (0.5-30):");
    result("eCalFac", {144, 134, 65, 21}, model::CalibrationFactor);
    row("iDraw", "Panel1", {2, 56, 598, 544}, "");
    row("panelLogo", "Panel1", {476, 10, 115, 46}, "");
}

void tst_MainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // The search goes by object name through all levels below the window, so the parent is checked
    // apart; without it the rectangle would have no fixed meaning.
    auto *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    // The text column counts only for the four kinds of control below. For others, such as the
    // scroll bars, it is left empty and not looked at.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        // The chosen font fits every label in the space it was designed with.
        QVERIFY(label->fontMetrics().horizontalAdvance(text) <= geometry.width());
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QCOMPARE(edit->text(), text);
    } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
        QCOMPARE(box->title(), text);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        QCOMPARE(combo->currentText(), text);
    }
}

void tst_MainWindow::windowPlacement()
{
    TfMain &w = *window;
    QCOMPARE(w.windowTitle(), u"Morvaten Web Tension Calculator"_s);
    QCOMPARE(w.pos(), QPoint(192, 114));
    QCOMPARE(ui(&w).clientContents->minimumSize(), QSize(898, 648)); // the designed client area
    // Compared with the current width and not a fixed one, because the line stretches when the
    // window grows, as resizingMovesNothing checks.
    QCOMPARE(ui(&w).TopBevel->geometry(), QRect(0, 0, ui(&w).clientContents->width(), 2));
    // Equal to the size of panelLogo in the layout table, so the picture fills its control without
    // scaling.
    QCOMPARE(ui(&w).panelLogo->picture().size(), QSize(115, 46));
}

// A result field takes the focus by a click, but nothing a user types or pastes changes it;
// each unit box offers "N" alone, and picking it changes no result.
void tst_MainWindow::resultFieldsAndUnitBoxesChangeNothing()
{
    TfMain &w = *window;
    // A digit is something a number field could well accept, so a field that stays unchanged after
    // Shift+Insert has really refused the paste.
    QApplication::clipboard()->setText(u"7"_s);
    for (QLineEdit *field : resultFields(w)) {
        const QString before = field->text();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, u"5-"_s);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), before);
    }
    const QStringList before = texts(resultFields(w));
    for (QComboBox *box : {ui(&w).cbUnitTen, ui(&w).ComboBox1, ui(&w).ComboBox2, ui(&w).ComboBox3,
                           ui(&w).ComboBox4}) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_X); // no text can be typed into it
        box->showPopup();
        QAbstractItemView *list = box->view();
        // The list opens and closes by way of the event loop, so its state is waited for here and
        // after Return.
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 0).data().toString(), u"N"_s);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box->currentText(), u"N"_s);
    }
    QCOMPARE(texts(resultFields(w)), before);
}

void tst_MainWindow::longResultsShowTheirStart_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // A web entering at 180 and leaving at 15 under a fifteen-digit tension gives a horizontal
    // force that is negative and too long for its field, and so is its half. The test checks both
    // properties before it relies on them.
    const QStringList results
        = written(modelRun(u"180"_s, u"15"_s, u"123456789012345"_s, u"100"_s));
    QTest::newRow("the horizontal total") << u"eHorizontal"_s << results[model::Horizontal];
    QTest::newRow("the horizontal per sensor")
        << u"eHorSens"_s << results[model::HorizontalPerSensor];
}

// A result longer than its field shows its start, the minus sign and the leading digits, after
// every write; the rest is reached by scrolling or selecting.
void tst_MainWindow::longResultsShowTheirStart()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    TfMain &w = *window;
    auto *shown = w.findChild<QLineEdit *>(field);
    QVERIFY(shown);
    QVERIFY(expected.startsWith(u'-'));
    // The second pass writes into a field that has already been laid out with the long text, where
    // a scrolled position could have stayed behind.
    for (int write = 0; write < 2; ++write) {
        setInputs(w, u"180"_s, u"15"_s, u"123456789012345"_s, u"100"_s);
        w.Recalculate();
        QCOMPARE(shown->text(), expected);
        // Without this the position check below would prove nothing, since a text that fits shows
        // its start anyway.
        QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) > shown->width());
        shown->grab(); // lays the text out in the field as a paint does
        // The character at the left edge of the text area is the first, the minus sign.
        const QRect area = shown->contentsRect();
        // cursorPositionAt gives the caret position nearest to a point. Three pixels inside the
        // left edge that is 0 only if the text has not been scrolled.
        QCOMPARE(shown->cursorPositionAt(QPoint(area.left() + 3, area.center().y())), 0);
    }
}

void tst_MainWindow::tabOrder()
{
    TfMain &w = *window;
    ui(&w).eEntry->setFocus(Qt::TabFocusReason);
    // Begins with the control after eEntry and ends with eEntry, so the walk also proves that the
    // order closes into a circle. The scroll bars and result fields are absent because Tab passes
    // them by.
    const QList<QWidget *> forward
        = {ui(&w).eExit,     ui(&w).eTension,  ui(&w).cbUnitTen, ui(&w).eWeight, ui(&w).ComboBox1,
           ui(&w).ComboBox2, ui(&w).ComboBox3, ui(&w).ComboBox4, ui(&w).eEntry};
    QList<QWidget *> visited;
    for (int i = 0; i < forward.size(); ++i) {
        // The key goes to whatever has the focus at that moment, so one wrong step shows in all
        // the entries after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, forward);

    visited.clear();
    for (int i = 0; i < forward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited,
             (QList<QWidget *>{ui(&w).ComboBox4, ui(&w).ComboBox3, ui(&w).ComboBox2,
                               ui(&w).ComboBox1, ui(&w).eWeight, ui(&w).cbUnitTen, ui(&w).eTension,
                               ui(&w).eExit, ui(&w).eEntry}));
}

void tst_MainWindow::resizingMovesNothing()
{
    TfMain &w = *window;
    const QSize designed = w.size();
    // Taken in the window's coordinates, since the position within the parent would stay the same
    // even if the parent moved.
    const QPoint fieldAt = ui(&w).eEntry->mapTo(&w, QPoint());
    const QPoint panelAt = ui(&w).Panel1->mapTo(&w, QPoint());

    // Smaller than the designed client area of 898 by 648 both ways, so both scroll bars must
    // appear, while the contents stay unscrolled.
    w.resize(400, 300);
    // Lets the pending resize and layout events run before positions are read; the same goes for
    // the larger size.
    QTest::qWait(0);
    QVERIFY(ui(&w).clientArea->horizontalScrollBar()->isVisible());
    QVERIFY(ui(&w).clientArea->verticalScrollBar()->isVisible());
    QCOMPARE(ui(&w).eEntry->mapTo(&w, QPoint()), fieldAt);

    w.resize(1200, 900);
    QTest::qWait(0);
    QVERIFY(!ui(&w).clientArea->horizontalScrollBar()->isVisible());
    QCOMPARE(ui(&w).eEntry->mapTo(&w, QPoint()), fieldAt);
    QCOMPARE(ui(&w).Panel1->mapTo(&w, QPoint()), panelAt);
    // The one thing that follows the window: it spans the whole width, while the field and the
    // panel keep their places.
    QCOMPARE(ui(&w).TopBevel->width(), 1200);

    // The window is shared, so the tests after this one need its designed size back.
    w.resize(designed);
}

void tst_MainWindow::firstDrawing()
{
    // This window is never shown, so its picture has to be complete once it is constructed, and no
    // earlier test can have drawn on it.
    TfMain fresh;
    QVERIFY(fresh.drawn());
    const QImage &image = picture(fresh);
    QCOMPARE(image, expected::roller(1, 0, 90));
    // The first worked example: entry along the top to the right, exit down the left side.
    QCOMPARE(image.pixelColor(400, 144), QColor(Qt::black));
    // The roller's centre is at 298, 244 and its radius is 100, so at angle 0 the entry line
    // leaves the top at 298, 144 and runs 200 pixels to 498. This pixel is just before that end,
    // and 505 is past it.
    QCOMPARE(image.pixelColor(497, 144), QColor(Qt::black));
    // At 90 the exit line starts at the roller's left, 198, 244, and ends 200 lower, at 444.
    QCOMPARE(image.pixelColor(198, 440), QColor(Qt::black));
    QCOMPARE(image.pixelColor(298, 244), QColor(Qt::white)); // inside the roller
    QCOMPARE(image.pixelColor(505, 144), QColor(Qt::white)); // beyond the entry line's end
}

void tst_MainWindow::redrawEqualsFreshDrawing()
{
    // Lines that cross the roller outline and each other, then an unchanged repeat.
    const QList<std::pair<double, double>> steps
        = {{150, 200}, {-100, 10}, {45, 315}, {45, 315}, {-179.5, 359.5}};
    for (const auto &[entry, exit] : steps) {
        // QString::number writes a decimal point whatever the locale, which is the form the angle
        // fields read.
        setInputs(*window, QString::number(entry), QString::number(exit), u"100"_s, u"100"_s);
        window->Recalculate();
        // The expected picture depends on this step's angles alone, so anything left over from an
        // earlier step makes the two differ.
        QCOMPARE(picture(*window), expected::roller(1, entry, exit));
    }
}

void tst_MainWindow::storedLineEndsAreUntruncated()
{
    setInputs(*window, u"30"_s, u"45"_s, u"100"_s, u"100"_s);
    window->Recalculate();
    const WebLine entry = window->lastEntryLine();
    const WebLine exit = window->lastExitLine();
    // Wide enough for rounding in the last digits of a double, yet far too narrow for coordinates
    // that were truncated or rounded to whole pixels.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-12; };
    // Worked for 30 degrees: the start lies 100 from the centre, at 298 - 100 sin 30 = 248 and 244
    // - 100 cos 30 = 157.397. The end is 200 further along, 200 cos 30 = 173.205 to the right and
    // 200 sin 30 = 100 up.
    QVERIFY(near(entry.x1, 248) && near(entry.x2, 421.2050807568877));
    QVERIFY(near(entry.y1, 157.3974596215561) && near(entry.y2, 57.3974596215561));
    // Worked for 45 degrees: the start is 70.711 left of the centre and as much below it, and the
    // end lies 141.421 further right and further down.
    QVERIFY(near(exit.x1, 227.2893218813452) && near(exit.x2, 368.7106781186548));
    QVERIFY(near(exit.y1, 314.7106781186548) && near(exit.y2, 456.1320343559643));
    // ...and drawn at their truncations
    const QImage &image = picture(*window);
    QCOMPARE(image.pixelColor(248, 157), QColor(Qt::black));
    // 368.71 becomes 368 and 456.13 becomes 456; rounding to the nearest pixel would have put the
    // end at 369.
    QCOMPARE(image.pixelColor(368, 456), QColor(Qt::black));
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
