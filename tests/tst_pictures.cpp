// The windows as they look at the pixel density of the screen they are on: run at 1, 1.5 and 2,
// each time beside a second screen of another density.
#include "expected_pictures.h"
#include "platform/errorbox.h"
#include "platform/jpeg.h"
#include "windows.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Empty when the two images are the same picture at the same density, else where they part.
QString difference(const QImage &actual, const QImage &wanted)
{
    if (actual.devicePixelRatio() != wanted.devicePixelRatio())
        return u"device pixel ratio %1, expected %2"_s.arg(actual.devicePixelRatio())
            .arg(wanted.devicePixelRatio());
    if (actual.size() != wanted.size())
        return u"%1 x %2 device pixels, expected %3 x %4"_s.arg(actual.width())
            .arg(actual.height())
            .arg(wanted.width())
            .arg(wanted.height());
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage b = wanted.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    if (count == 0)
        return {};
    return u"%1 device pixels differ, the first at (%2, %3): %4, expected %5"_s.arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(QColor(a.pixel(first)).name(), QColor(b.pixel(first)).name());
}

#define COMPARE_PICTURE(actual, wanted)                                                            \
    do {                                                                                           \
        const QString d = difference((actual), (wanted));                                          \
        QVERIFY2(d.isEmpty(), qPrintable(d));                                                      \
    } while (false)

// What a control shows on the screen, device pixel for device pixel.
QImage shown(QWidget *control)
{
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void setAngles(double entry, double exit)
{
    ui(fMain).eEntry->setText(QString::number(entry));
    ui(fMain).eExit->setText(QString::number(exit));
    fMain->Recalculate();
}

// Runs a check on the modal box that is about to open, then closes whatever is still open, so
// that a failing check never leaves the test waiting.
void whenOpen(std::function<void(QWidget *)> check)
{
    QTimer::singleShot(0, qApp, [check = std::move(check)] {
        QWidget *box = QApplication::activeModalWidget();
        check(box);
        if (QWidget *open = QApplication::activeModalWidget())
            open->close();
    });
}

// The drawing of a widget without its children, and which of its device pixels carry ink: a
// colour that stands out from the window's ground (the faint tint inside a frame does not).
struct Drawing
{
    QImage image;
    QColor ground;

    bool ink(int x, int y) const
    {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - ground.red()) > 8 || std::abs(c.green() - ground.green()) > 8
            || std::abs(c.blue() - ground.blue()) > 8;
    }
};

Drawing drawnAlone(QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return {image, widget->palette().color(QPalette::Window)};
}

// A child's place in device pixels, all that it covers.
QRect devicePlace(const QWidget *child, qreal ratio)
{
    const QRectF r(child->geometry());
    return QRect(
        QPoint(int(std::floor(r.left() * ratio)), int(std::floor(r.top() * ratio))),
        QPoint(int(std::ceil(r.right() * ratio)) - 1, int(std::ceil(r.bottom() * ratio)) - 1));
}

} // namespace

class tst_Pictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rollerAtStartUp();
    void rollerAfterChanges();
    void explanationDiagrams_data();
    void explanationDiagrams();
    void logoScaledSmoothly_data();
    void logoScaledSmoothly();
    void panelBorderIsEvenFromTopToBottom();
    void groupBoxesKeepClearOfTheirControls_data();
    void groupBoxesKeepClearOfTheirControls();
    void unitBoxItems_data();
    void unitBoxItems();
    void errorBoxShowsTheWholeMessage_data();
    void errorBoxShowsTheWholeMessage();
    void diagramsFollowTheWindowToAnotherDensity();

private:
    qreal ratio = 1;
    std::unique_ptr<WindowSet> windowSet;
};

void tst_Pictures::initTestCase()
{
    windowSet = std::make_unique<WindowSet>(u"Morvaten Web Tension Calculator"_s);
    QVERIFY(WindowSet::showMainWindow());
    ratio = fMain->devicePixelRatioF();
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
        ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
        : 1.0;
    QCOMPARE(ratio, scale); // the run is at the density it was meant for
}

void tst_Pictures::cleanupTestCase()
{
    windowSet.reset();
}

void tst_Pictures::rollerAtStartUp()
{
    // First: no other test has changed the window yet.
    const QImage &picture = ui(fMain).iDraw->picture();
    COMPARE_PICTURE(picture, expected::roller(ratio, 0, 90));
    COMPARE_PICTURE(shown(ui(fMain).iDraw), picture);
}

void tst_Pictures::rollerAfterChanges()
{
    // Lines that cross the roller outline and each other, then an unchanged repeat: painting
    // the old lines over in white must leave no trace at this density either.
    const QList<std::pair<double, double>> steps
        = {{150, 200}, {-100, 10}, {45, 315}, {45, 315}, {-179.5, 359.5}, {30, 45}};
    for (const auto &[entry, exit] : steps) {
        setAngles(entry, exit);
        COMPARE_PICTURE(ui(fMain).iDraw->picture(), expected::roller(ratio, entry, exit));
    }
    COMPARE_PICTURE(shown(ui(fMain).iDraw), ui(fMain).iDraw->picture());
    setAngles(0, 90);
}

void tst_Pictures::explanationDiagrams_data()
{
    QTest::addColumn<bool>("entry");
    QTest::newRow("entry angle") << true;
    QTest::newRow("exit angle") << false;
}

void tst_Pictures::explanationDiagrams()
{
    QFETCH(bool, entry);
    ImageControl *diagram = entry ? ui(dlgAngExp).imEntry : ui(dlgAngExp).imExit;
    COMPARE_PICTURE(diagram->picture(), expected::explanation(ratio, entry));
    COMPARE_PICTURE(shown(diagram), diagram->picture());
}

void tst_Pictures::logoScaledSmoothly_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("logo");
    QTest::newRow("main window") << u"fMain"_s << u"panelLogo"_s;
    QTest::newRow("About") << u"dlgAbout"_s << u"imLogo"_s;
    QTest::newRow("Angle explanation") << u"dlgAngExp"_s << u"imLogo"_s;
    QTest::newRow("Terms") << u"dlgTerms"_s << u"imLogo"_s;
}

void tst_Pictures::logoScaledSmoothly()
{
    QFETCH(QString, window);
    QFETCH(QString, logo);
    QWidget *form = nullptr;
    for (TForm *f : windowSet->application.forms())
        if (f->objectName() == window)
            form = f;
    QVERIFY(form);
    auto *control = form->findChild<ImageControl *>(logo);
    QVERIFY(control);
    QImage wanted = logoPicture();
    if (ratio != 1)
        wanted = wanted.scaled((QSizeF(115, 46) * ratio).toSize(), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    wanted.setDevicePixelRatio(ratio);
    COMPARE_PICTURE(shown(control), wanted);
}

void tst_Pictures::panelBorderIsEvenFromTopToBottom()
{
    // The left border of the diagram's panel, beside the logo's band and beside the diagram:
    // the same device pixels, whether the panel itself or the diagram paints next to it.
    const QImage panel = shown(ui(fMain).Panel1);
    const int border = int(std::ceil(2 * ratio)) + 1;
    const int besideLogo = int(30 * ratio), besideDiagram = int(300 * ratio);
    for (int x = 0; x < border; ++x)
        QVERIFY2(
            panel.pixel(x, besideLogo) == panel.pixel(x, besideDiagram),
            qPrintable(u"device column %1: %2 beside the logo, %3 beside the diagram"_s.arg(x).arg(
                QColor(panel.pixel(x, besideLogo)).name(),
                QColor(panel.pixel(x, besideDiagram)).name())));
    // ...and the top border as it is along the left.
    for (int d = 0; d < border; ++d)
        QCOMPARE(QColor(panel.pixel(int(300 * ratio), d)), QColor(panel.pixel(d, besideLogo)));
}

void tst_Pictures::groupBoxesKeepClearOfTheirControls_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"gbAngles", "gbTension", "gbRoller", "gbResults"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Pictures::groupBoxesKeepClearOfTheirControls()
{
    QFETCH(QString, name);
    auto *box = fMain->findChild<QGroupBox *>(name);
    QVERIFY(box);
    const Drawing drawing = drawnAlone(box);
    const QImage &image = drawing.image;
    const int width = image.width(), height = image.height();

    // The frame's lines: rows and columns inked over more than half their length.
    QList<int> rows, columns;
    for (int y = 0; y < height; ++y) {
        int inked = 0;
        for (int x = 0; x < width; ++x)
            inked += drawing.ink(x, y);
        if (inked > width / 2)
            rows << y;
    }
    for (int x = 0; x < width; ++x) {
        int inked = 0;
        for (int y = 0; y < height; ++y)
            inked += drawing.ink(x, y);
        if (inked > height / 2)
            columns << x;
    }
    QVERIFY2(rows.size() >= 2 && columns.size() >= 2, "no frame drawn");
    int topLine = rows.first();
    while (rows.contains(topLine + 1))
        ++topLine; // the last row of the top line
    int bottomLine = rows.last();
    while (rows.contains(bottomLine - 1))
        --bottomLine;
    int leftLine = columns.first();
    while (columns.contains(leftLine + 1))
        ++leftLine;
    int rightLine = columns.last();
    while (columns.contains(rightLine - 1))
        --rightLine;

    // The caption: the ink that is not the frame. It sits on the top line.
    QRect caption;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (drawing.ink(x, y) && !rows.contains(y) && !columns.contains(x))
                caption |= QRect(x, y, 1, 1);
    QVERIFY2(!caption.isEmpty(), "no caption drawn");
    QVERIFY2(caption.top() <= rows.first() && caption.bottom() >= topLine,
             qPrintable(u"caption rows %1 to %2, top line at %3"_s.arg(caption.top())
                            .arg(caption.bottom())
                            .arg(rows.first())));

    // Every control and label inside the frame, with no ink of the box within its place.
    const auto children = box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(!children.isEmpty());
    for (const QWidget *child : children) {
        const QRect place = devicePlace(child, drawing.image.devicePixelRatio());
        const QString what = u"%1 at device rows %2 to %3, columns %4 to %5; frame %6 %7 %8 %9"_s
                                 .arg(child->objectName())
                                 .arg(place.top())
                                 .arg(place.bottom())
                                 .arg(place.left())
                                 .arg(place.right())
                                 .arg(topLine)
                                 .arg(bottomLine)
                                 .arg(leftLine)
                                 .arg(rightLine);
        QVERIFY2(topLine < place.top() && place.bottom() < bottomLine && leftLine < place.left()
                     && place.right() < rightLine,
                 qPrintable(what));
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                QVERIFY2(!drawing.ink(x, y), qPrintable(what));
    }
}

void tst_Pictures::unitBoxItems_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"cbUnitTen", "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Pictures::unitBoxItems()
{
    QFETCH(QString, name);
    auto *box = fMain->findChild<QComboBox *>(name);
    QVERIFY(box);
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    const int itemHeight = box->view()->visualRect(box->model()->index(0, 0)).height();
    box->hidePopup();
    QCOMPARE(itemHeight, 13); // logical pixels: in proportion at every density
}

void tst_Pictures::errorBoxShowsTheWholeMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("1500 pastes of 7x left in a field")
        << u"'"_s + u"7x"_s.repeated(1500) + u"' is not a valid floating point value"_s;
    QTest::newRow("a message far taller than the screen") << u"7x "_s.repeated(12000) + u"end"_s;
    QTest::newRow("a short message under a long title") << u"Floating point overflow"_s;
    QTest::newRow("a megabyte left in a field")
        << u"'"_s + QString(1 << 20, u'x') + u"' is not a valid floating point value"_s;
}

void tst_Pictures::errorBoxShowsTheWholeMessage()
{
    QFETCH(QString, message);
    setErrorBoxPresenter(nullptr);
    const QString text = message + u'.'; // each ends in a letter
    bool checked = false;
    whenOpen([&](QWidget *box) {
        QVERIFY(box);
        QCOMPARE(box->objectName(), u"errorBox"_s);
        QCOMPARE(box->windowTitle(), Application::title());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        const QRect screen = box->screen()->availableGeometry();
        QVERIFY2(screen.contains(box->frameGeometry()), "the box runs off the screen");

        auto *view = box->findChild<QTextEdit *>(u"message"_s);
        QVERIFY(view);
        // Every character is there, a long message broken into lines of its own, and the box
        // copies the message as it is.
        QCOMPARE(view->toPlainText().remove(u'\n'), text);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        // Scrolled to its end, as a reader would, the message's last characters are in view
        // (a long one once the view has laid it all out, which it does a part at a time).
        QScrollBar *bar = view->verticalScrollBar();
        QTextCursor end(view->document());
        end.movePosition(QTextCursor::End);
        QTextCursor beforeLast = end;
        beforeLast.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 3);
        const auto lastInView = [&] {
            bar->setValue(bar->maximum());
            const QRect last = view->cursorRect(end) | view->cursorRect(beforeLast);
            return view->viewport()->rect().contains(last);
        };
        QTRY_VERIFY2(lastInView(), "the end of the message is out of view");
        const QRect viewport(view->viewport()->mapToGlobal(QPoint()), view->viewport()->size());
        QVERIFY(screen.contains(viewport));

        // The title has room, with at least an icon and a close button beside it.
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        QVERIFY(box->width() >= title.horizontalAdvance(box->windowTitle()) + 2 * title.height());

        const auto *icon = box->findChild<QLabel *>(u"icon"_s);
        QVERIFY(icon && !icon->pixmap().isNull());
        const auto buttons = box->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), buttons.first());
        checked = true;
    });
    reportError(message);
    QVERIFY(checked);
}

// Alt alone, or a menu closed with Escape, leaves the keyboard on the menu bar: its current
// menu is drawn as chosen, as when the menu is open.
void tst_Pictures::diagramsFollowTheWindowToAnotherDensity()
{
    QScreen *home = fMain->screen();
    QScreen *other = nullptr;
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() != home->devicePixelRatio())
            other = screen;
    if (!other)
        QSKIP("no screen of another density");
    dlgAngExp->winId(); // the hidden window's native window, to move it too
    setAngles(30, 45);
    for (QScreen *to : {other, home}) {
        const qreal now = to->devicePixelRatio();
        fMain->windowHandle()->setScreen(to);
        dlgAngExp->windowHandle()->setScreen(to);
        QCOMPARE(ui(fMain).iDraw->devicePixelRatioF(), now);
        QTRY_COMPARE(ui(fMain).iDraw->picture().devicePixelRatio(), now);
        COMPARE_PICTURE(ui(fMain).iDraw->picture(), expected::roller(now, 30, 45));
        COMPARE_PICTURE(shown(ui(fMain).iDraw), ui(fMain).iDraw->picture());
        // ...and goes on being updated in place there.
        setAngles(150, 200);
        COMPARE_PICTURE(ui(fMain).iDraw->picture(), expected::roller(now, 150, 200));
        setAngles(30, 45);
        COMPARE_PICTURE(ui(fMain).iDraw->picture(), expected::roller(now, 30, 45));

        // The hidden explanation window draws its diagrams anew when it is next painted.
        for (bool entry : {true, false}) {
            ImageControl *diagram = entry ? ui(dlgAngExp).imEntry : ui(dlgAngExp).imExit;
            const QImage seen = shown(diagram);
            COMPARE_PICTURE(diagram->picture(), expected::explanation(now, entry));
            COMPARE_PICTURE(seen, diagram->picture());
        }
    }
    setAngles(0, 90);
}

QTEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
