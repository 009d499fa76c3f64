/*
 * Checks the windows dlgAbout, dlgTerms and dlgAngExp: their geometry, flags and texts, the two
 * angle diagrams pixel by pixel, and how they open, take keys and close. One WindowSet, built in
 * initTestCase(), serves the whole run, so the tests share its windows and must leave them usable
 * for the next. A test that opens a modal window first queues a zero timer, because the opening
 * call returns only after the window has closed. The timer's lambda then runs inside the window's
 * own event loop, acts as the user and closes the window. Most results are recorded there and
 * compared after the opening call has returned.
 */
#include "platform/jpeg.h"
#include "windows.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Pixels are compared for exact equality with these colours, so a probe point has to lie where a
// stroke is painted at full strength; a blended edge pixel would not match.
const QColor black(Qt::black);
const QColor white(Qt::white);
const QColor lime(0, 255, 0);

// Whether any pixel of the area is darker than mid-grey: ink of a label.
bool hasInk(const QImage &image, const QRect &area)
{
    // QRect's bottom() and right() are the last row and column inside the area, hence <=. An area
    // of no width or height runs no iteration and gives false, so a caller that expects no ink
    // must first make sure its area is not empty.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                return true;
    return false;
}

// Splits at the memo's real line breaks, not where the text wraps on screen. Blank lines stay in
// the list as empty strings, and a text that ends in a line break gives one more empty entry at
// the end.
QStringList lines(const QPlainTextEdit *memo)
{
    return memo->toPlainText().split(u'\n');
}

} // namespace

// The slots run in the order they are declared, all on the same windows. The pixel tests come
// before the ones that open windows, so in a full run they see the diagrams as they were before
// any test showed them.
class tst_HelpWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void diagramPixels_data();
    void diagramPixels();
    void labelsFollowTheMeasuredZero();
    void showingDrawsNothing();
    void windows_data();
    void windows();
    void termsText();
    void aboutText();
    void angleText();
    void eachWindowThroughItsMenuItem_data();
    void eachWindowThroughItsMenuItem();
    void typingIntoAMemoChangesNothing();
    void minimisedModalWindowComesBack();

private:
    // Owns the windows that the global form pointers are used to reach; set in initTestCase() and
    // released in cleanupTestCase(), so those pointers may be used only in between.
    std::unique_ptr<WindowSet> windowSet;
};

void tst_HelpWindows::initTestCase()
{
    // The set has to exist before its main window can be shown. If the check fails here, Qt Test
    // runs none of the tests, which would otherwise use windows that are not there.
    windowSet = std::make_unique<WindowSet>();
    QVERIFY(WindowSet::showMainWindow());
}

void tst_HelpWindows::cleanupTestCase()
{
    windowSet.reset();
}

void tst_HelpWindows::diagramPixels_data()
{
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");

    // Points that hold for both diagrams. The axes cross at (152, 152) and the circle's radius is
    // about 70: (102, 102) lies 50 left and 50 up, a distance of 70.7. The white point (81, 81) is
    // 71 each way, so 100.4 out, as far as the arcs run, and shows that neither arc reaches 135
    // degrees.
    for (bool entry : {true, false}) {
        const char *d = entry ? "entry: " : "exit: ";
        const auto row = [&](const char *what, QPoint at, QColor colour) {
            // The joined name lives only until the end of this statement, which is enough because
            // newRow() keeps its own copy.
            QTest::newRow((QByteArray(d) + what).constData()) << entry << at << colour;
        };
        row("x axis near its left end", {14, 152}, black);
        row("x axis arrow tip", {291, 152}, black);
        row("x arrowhead upper stroke", {287, 147}, black);
        row("x arrowhead lower stroke", {287, 157}, black);
        row("y axis near its bottom end", {152, 289}, black);
        row("y arrowhead left stroke", {147, 17}, black);
        row("y arrowhead right stroke", {157, 17}, black);
        row("circle at 135 degrees", {102, 102}, black);
        row("circle at -45 degrees", {201, 201}, black);
        row("inside the circle, upper left", {130, 130}, white);
        row("inside the circle, lower right", {175, 175}, white);
        row("outside everything at 135 degrees", {81, 81}, white);
    }
    const auto row = [](const char *what, bool entry, QPoint at, QColor colour) {
        QTest::newRow(what) << entry << at << colour;
    };
    // The arcs run about 100 from the centre, outside the circle. For (228, 88) that is 76 right
    // and 64 up: a distance of 99.4 at about 40 degrees.
    row("entry arc just above the x axis", true, {251, 143}, lime);
    row("entry arc in its middle", true, {244, 114}, lime);
    row("entry arc near 45 degrees", true, {228, 88}, lime);
    // The same point (222, 222), 70 right and 70 down, is white here and lime in the exit diagram,
    // so a swap of the two pictures or of an arc's direction shows up.
    row("entry arc does not run below the axis", true, {222, 222}, white);
    row("entry arrow beyond the circle", true, {230, 73}, lime);
    row("entry arrow tip", true, {250, 53}, lime);
    row("entry arrowhead horizontal stroke", true, {244, 53}, lime);
    row("entry arrowhead vertical stroke", true, {250, 59}, lime);
    row("exit arc through the bottom", false, {152, 252}, lime);
    row("exit arc at -45 degrees", false, {222, 222}, lime);
    row("exit arc near -135 degrees", false, {88, 229}, lime);
    row("exit arc does not run above the axis", false, {222, 81}, white);
    row("exit arrow beyond the circle", false, {73, 230}, lime);
    row("exit arrow tip", false, {53, 250}, lime);
    row("exit arrowhead horizontal stroke", false, {59, 250}, lime);
    row("exit arrowhead vertical stroke", false, {53, 244}, lime);
    // The counterpart of the exit row at (152, 252): the exit arc covers the y axis there, while
    // the entry arc stays clear of it and leaves the axis black.
    row("y axis at the bottom of the entry arc's radius", true, {152, 252}, black);
}

void tst_HelpWindows::diagramPixels()
{
    QFETCH(bool, entry);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    // The pictures are read straight from the controls; the window need not be open, since they
    // are already drawn by now.
    const QImage &image = (entry ? ui(dlgAngExp).imEntry : ui(dlgAngExp).imExit)->picture();
    QCOMPARE(image.size(), QSize(305, 305));
    QCOMPARE(image.pixelColor(at), colour);
}

void tst_HelpWindows::labelsFollowTheMeasuredZero()
{
    // This is the diagram's own canvas, not a copy, so the font set for measuring stays on it
    // until it is put back below.
    Canvas &measure = ui(dlgAngExp).imEntry->canvas();
    measure.setFontName(u"Arial"_s); // the title font is set last; measure with the label font
    measure.setFontSize(10);
    const int w = measure.textWidth(u"0"_s);
    const int h = measure.textHeight(u"0"_s);
    measure.setFontName(u"Arial black"_s);
    measure.setFontSize(12);
    // The areas below are cut down by up to 2 columns and 4 rows. These bounds keep them from
    // becoming empty, in which case the checks for no ink would pass without looking at a pixel.
    QVERIFY(w > 3 && h > 8);
    const QImage &entry = ui(dlgAngExp).imEntry->picture();
    const QImage &exit = ui(dlgAngExp).imExit->picture();
    // "0" ends at the arrow tip's x: above the axis for the entry, below it for the exit.
    const QRect above(292 - w, 142 - h, w, h - 2);
    // The area above ends at column 291, the x of the arrow tip: with w = 6 it starts at 286 and
    // covers 286 to 291. This one keeps the same right edge but starts 2 columns further in.
    const QRect below(292 - w + 2, 164, w - 2, h - 2);
    QVERIFY(hasInk(entry, above));
    QVERIFY(!hasInk(entry, below));
    QVERIFY(hasInk(exit, below));
    QVERIFY(!hasInk(exit, above.adjusted(2, 0, 0, -2)));
    // Only the entry diagram has a label below the negative x axis.
    const QRect belowLeft(12, 157, w, h);
    QVERIFY(hasInk(entry, belowLeft));
    QVERIFY(!hasInk(exit, belowLeft));
}

void tst_HelpWindows::showingDrawsNothing()
{
    // Deep copies, so that nothing drawn into the controls' pictures afterwards can change the
    // reference as well.
    const QImage entry = ui(dlgAngExp).imEntry->picture().copy();
    const QImage exit = ui(dlgAngExp).imExit->picture().copy();
    // Two rounds, so that opening the window again is covered as well as opening it for the first
    // time.
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, dlgAngExp, [] {
            QTRY_VERIFY(dlgAngExp->isActiveWindow()); // as a person would, once it is there
            ui(dlgAngExp).bOk->click();
        });
        // Does not return until the lambda above has clicked bOk, so the comparisons see the
        // pictures after a complete showing.
        ui(fMain).miAngExp->trigger();
        QCOMPARE(ui(dlgAngExp).imEntry->picture(), entry);
        QCOMPARE(ui(dlgAngExp).imExit->picture(), exit);
    }
}

void tst_HelpWindows::windows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("logo");
    QTest::addColumn<QRect>("ok");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QRect>("memoGeometry");
    QTest::newRow("About") << u"dlgAbout"_s << u"About"_s << QPoint(463, 265) << QSize(361, 288)
                           << QRect(232, 8, 115, 46) << QRect(144, 240, 75, 25) << u"mAbout"_s
                           << QRect(16, 64, 329, 169);
    QTest::newRow("Terms") << u"dlgTerms"_s << u"Terms"_s << QPoint(310, 124) << QSize(673, 490)
                           << QRect(536, 8, 115, 46) << QRect(304, 440, 75, 25) << u"mTerms"_s
                           << QRect(24, 64, 625, 361);
    QTest::newRow("Angle explanation")
        << u"dlgAngExp"_s << u"Angle Entry"_s << QPoint(241, 129) << QSize(812, 530)
        << QRect(688, 8, 115, 46) << QRect(368, 488, 75, 25) << u"mAngExp"_s
        << QRect(56, 16, 585, 89);
}

void tst_HelpWindows::windows()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QPoint, position);
    QFETCH(QSize, client);
    QFETCH(QRect, logo);
    QFETCH(QRect, ok);
    QFETCH(QString, memo);
    QFETCH(QRect, memoGeometry);

    TForm *window = nullptr;
    // Looked up by object name in the application's own list of forms, so a form that is not
    // registered there fails the check below even if it exists.
    for (TForm *form : windowSet->application.forms())
        if (form->objectName() == name)
            window = form;
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->pos(), position);
    QCOMPARE(window->size(), client);
    QCOMPARE(window->minimumSize(), client); // not resizable
    QCOMPARE(window->maximumSize(), client);
    // The type is compared under its mask because Qt::Dialog consists of several bits, one of them
    // shared with other window types. CustomizeWindowHint turns off Qt's default title bar hints,
    // so the buttons tested below are present only if asked for.
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));

    // The logo's pixels are compared by address further down: constBits() does not detach, so
    // equal pointers mean shared image data, not merely equal pictures.
    auto *logoControl = window->findChild<ImageControl *>(u"imLogo"_s);
    QCOMPARE(logoControl->geometry(), logo);
    // One decoded picture for every window.
    QCOMPARE(logoControl->picture().constBits(), logoPicture().constBits());
    auto *button = window->findChild<QPushButton *>(u"bOk"_s);
    QCOMPARE(button->geometry(), ok);
    QCOMPARE(button->text(), u"Ok"_s);
    auto *text = window->findChild<QPlainTextEdit *>(memo);
    QCOMPARE(text->geometry(), memoGeometry);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

void tst_HelpWindows::termsText()
{
    // The whole text is compared, including the blank after "OWN RISK." and the absence of a line
    // break at the end, which would add an empty entry to the list.
    QCOMPARE(
        lines(ui(dlgTerms).mTerms),
        (QStringList{
            u"Terms of use:"_s, u""_s, u"This software is delivered as is with no warranty."_s,
            u""_s, u"The use of this software is solely on the risk of the user."_s, u""_s,
            u"The use of this software for calculation of web tension and calibration factors or selection of sensors are at the users OWN RISK. "_s,
            u"Morvaten Electric AS assumes no responsibility for any loss or damage resulting from the use of this software."_s,
            u"In order to reduce the risk please send the input data and the results to Morvaten Electric A/S for review and confirmation."_s,
            u""_s, u"If you do not accept these terms please delete this software immediately."_s,
            u""_s, u"Morvaten, 15 January 2008"_s, u"Morvaten Electric AS"_s}));
}

void tst_HelpWindows::aboutText()
{
    // Only the shape of the text is fixed: an indented second line, a heading ending in a colon at
    // index 3, and two blocks of three filled lines at 4 to 6 and 8 to 10. The empty entry at 11
    // means that the text ends in a line break.
    const QStringList about = lines(ui(dlgAbout).mAbout);
    QCOMPARE(about.size(), 12);
    for (int empty : {2, 7, 11})
        QVERIFY2(about[empty].isEmpty(), qPrintable(about[empty]));
    QVERIFY(about[0].contains(u"2008"_s) && about[0].contains(u"Morvaten Electric AS"_s));
    QVERIFY(about[1].startsWith(u"    "_s) && !about[1].trimmed().isEmpty());
    QVERIFY(about[3].endsWith(u':'));
    for (int i : {4, 5, 6, 8, 9, 10})
        QVERIFY2(!about[i].isEmpty(), qPrintable(QString::number(i)));
}

void tst_HelpWindows::angleText()
{
    QCOMPARE(
        lines(ui(dlgAngExp).mAngExp),
        (QStringList{
            u"All angles in degrees"_s, u"X-axis = 0 degrees"_s,
            u"Angle positive is counter clockwise"_s,
            u"Exit angle defaults to negative values. Sign automatically inserted. Only absolute value is entered."_s}));
}

void tst_HelpWindows::eachWindowThroughItsMenuItem_data()
{
    // Both names are object names looked up at run time, so each has to be spelled exactly as the
    // form spells it.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("closeKey");
    // The menu bar keeps the focus it takes for its menu while the item's command runs, when
    // the keys came through a screen reader's bridge.
    QTest::addColumn<bool>("menuBarFocused");
    QTest::newRow("About with Enter")
        << u"miAbout"_s << u"dlgAbout"_s << int(Qt::Key_Return) << false;
    QTest::newRow("Terms with Space")
        << u"Discalimer1"_s << u"dlgTerms"_s << int(Qt::Key_Space) << false;
    QTest::newRow("Angle explanation with Enter")
        << u"miAngExp"_s << u"dlgAngExp"_s << int(Qt::Key_Return) << false;
    QTest::newRow("About with Enter, opened while the menu bar has the focus")
        << u"miAbout"_s << u"dlgAbout"_s << int(Qt::Key_Return) << true;
}

void tst_HelpWindows::eachWindowThroughItsMenuItem()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(int, closeKey);
    QFETCH(bool, menuBarFocused);
    // The focus starts in a known field, so that the last check can tell whether closing the
    // window brought it back there, also in the row where the menu bar holds it when the command
    // runs.
    ui(fMain).eWeight->setFocus(Qt::TabFocusReason);
    if (menuBarFocused)
        ui(fMain).MainMenu1->setFocus(Qt::MenuBarFocusReason);
    auto *action = fMain->findChild<QAction *>(item);
    QWidget *dialog = nullptr;
    QWidget *focused = nullptr;
    bool openAfterEscape = false;
    bool transient = false;
    // The lambda writes to locals of this function by reference. That holds because it runs while
    // trigger() below is still waiting for the window, and so before this function can return.
    QTimer::singleShot(0, fMain, [&] {
        dialog = QApplication::activeModalWidget();
        QTRY_VERIFY(dialog && QApplication::focusWidget()
                    && QApplication::focusWidget()->window() == dialog);
        focused = QApplication::focusWidget();
        // Tied to the main window, so that the desktop never puts it behind it.
        transient = dialog->windowHandle() && fMain->windowHandle()
            && dialog->windowHandle()->transientParent() == fMain->windowHandle();
        // Escape must leave the window open; what happened is recorded before the closing key is
        // sent to the same widget.
        QTest::keyClick(focused, Qt::Key_Escape);
        openAfterEscape = dialog->isVisible();
        QTest::keyClick(focused, Qt::Key(closeKey));
        if (QApplication::activeModalWidget() == dialog && dialog->isVisible() && !openAfterEscape)
            dialog->close(); // never hang on a failure
    });
    action->trigger();
    // Activation comes back from the window system asynchronously, so it is waited for before the
    // focus is examined. The values recorded in the lambda are checked here rather than there,
    // because a failing check would leave the lambda before its closing key.
    QTRY_VERIFY(QApplication::activeWindow() == fMain);
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), window);
    QCOMPARE(focused, dialog->findChild<QPushButton *>(u"bOk"_s));
    QVERIFY(openAfterEscape);
    QVERIFY(transient);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(QApplication::focusWidget(), ui(fMain).eWeight);
}

void tst_HelpWindows::typingIntoAMemoChangesNothing()
{
    const QString before = ui(dlgTerms).mTerms->toPlainText();
    QTimer::singleShot(0, fMain, [] {
        QTRY_VERIFY(dlgTerms->isActiveWindow());
        // The memo takes the focus by click alone, so the mouse reason matches how a user would
        // get into it. The typing, both deletions and the paste then go to the memo itself.
        ui(dlgTerms).mTerms->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(ui(dlgTerms).mTerms, u"abc"_s);
        QTest::keyClick(ui(dlgTerms).mTerms, Qt::Key_Backspace);
        QTest::keyClick(ui(dlgTerms).mTerms, Qt::Key_Delete);
        QTest::keyClick(ui(dlgTerms).mTerms, Qt::Key_V, Qt::ControlModifier);
        ui(dlgTerms).bOk->click();
    });
    dlgTerms->showModal();
    QCOMPARE(ui(dlgTerms).mTerms->toPlainText(), before);
}

// A window manager may minimise a modal window although it has no minimise box; the program
// would then wait for a window nobody sees, so it comes back. The main window, not modal, may be
// minimised as the user likes.
void tst_HelpWindows::minimisedModalWindowComesBack()
{
    bool cameBack = false;
    QTimer::singleShot(0, fMain, [&] {
        (void)QTest::qWaitFor([] { return dlgAbout->isActiveWindow(); });
        dlgAbout->setWindowState(Qt::WindowMinimized);
        cameBack = QTest::qWaitFor([] { return !dlgAbout->isMinimized(); }, 2000)
            && dlgAbout->isVisible();
        ui(dlgAbout).bOk->click(); // closes it, come back or not: the test never hangs
    });
    dlgAbout->showModal();
    QVERIFY(cameBack);

    fMain->setWindowState(Qt::WindowMinimized);
    // Gives an unwanted restore time to happen; without the pause the check could pass before the
    // window had a chance to come back.
    QTest::qWait(100);
    QVERIFY(fMain->isMinimized());
    fMain->showNormal();
    fMain->activateWindow();
    QTRY_VERIFY(!fMain->isMinimized());
}

// Creates the QApplication and runs the slots. The class is declared in this .cpp, so its moc
// output has to be included here as well.
QTEST_MAIN(tst_HelpWindows)
#include "tst_help_windows.moc"
