#include "core/exceptions.h"
#include "platform/application.h"
#include "platform/boundary.h"
#include "platform/errorbox.h"
#include "platform/fonts.h"
#include "result_model.h"
#include "support.h"
#include "windows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What a result field shows after start-up, with the default inputs.
QString startupResult(model::ResultField field)
{
    return QString::fromStdString(*model::recalculate(u"0", u"90", u"100", u"100").text[field]);
}

// Changes what a layout says while its window is being built, so that the window's creation
// handler meets a failure as input of that kind would give it.
class LayoutChange final : public QTranslator
{
public:
    std::function<QString(const char *context, const char *text)> change;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *text, const char *, int) const override
    {
        return change ? change(context, text) : QString();
    }
};

// Runs a check once the event loop that is about to start is running. Whatever modal window
// is still open when the check ends, a failed one included, is closed: a test never hangs on it.
void whenRunning(std::function<void()> check)
{
    QTimer::singleShot(0, qApp, [check = std::move(check)] {
        check();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// Tells of every window shown while it filters the application's events.
class ShowWatch final : public QObject
{
public:
    explicit ShowWatch(std::function<void(QWidget *)> shown)
        : m_shown(std::move(shown))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow())
            m_shown(static_cast<QWidget *>(watched));
        return false;
    }

private:
    std::function<void(QWidget *)> m_shown;
};

} // namespace

class tst_StartupAndErrors : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        boxes.clear();
        setErrorBoxPresenter([this](const ErrorBoxContent &box) { boxes.push_back(box); });
    }
    void cleanup() { setErrorBoxPresenter(nullptr); }

    void whatEachExceptionShows_data();
    void whatEachExceptionShows();
    void realBox();
    void boxWhileTheWindowsAreBuiltHasThePlatformFont();
    void startUpCreatesTheWindowsInOrder();
    void iconIsTheInstalledPicture_data();
    void iconIsTheInstalledPicture();
    void failingCreationHandlerIsReportedAndStartUpGoesOn_data();
    void failingCreationHandlerIsReportedAndStartUpGoesOn();
    void failureElsewhereInStartUp_data();
    void failureElsewhereInStartUp();
    void errorBoxEndsAScrollBarDrag_data();
    void errorBoxEndsAScrollBarDrag();
    void modalDisplay();
    void closingTheMainWindowEndsAModalDisplay();
    void errorBoxIsTiedToTheMainWindow();

private:
    std::vector<ErrorBoxContent> boxes;
};

void tst_StartupAndErrors::whatEachExceptionShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("boxCount");
    QTest::addColumn<QString>("text");
    QTest::newRow("conversion error") << 0 << 1 << u"'1,5' is not a valid floating point value."_s;
    QTest::newRow("silent abort") << 1 << 0 << QString();
    QTest::newRow("standard exception") << 2 << 1 << u"bad allocation."_s;
    QTest::newRow("not an exception class") << 3 << 1 << QString();
    QTest::newRow("markup stays text") << 4 << 1 << u"<b>1</b>."_s;
}

void tst_StartupAndErrors::whatEachExceptionShows()
{
    QFETCH(int, kind);
    QFETCH(int, boxCount);
    QFETCH(QString, text);
    Application application;
    application.setTitle(u"Title"_s);
    boundary::run([kind] {
        switch (kind) {
        case 0: throw EConvertError::invalidFloat(u"1,5");
        case 1: throw EAbort("Not a digit");
        case 2: throw std::runtime_error("bad allocation");
        case 3: throw 3;
        default: throw Exception("<b>1</b>");
        }
    });
    QCOMPARE(int(boxes.size()), boxCount);
    if (boxCount) {
        QCOMPARE(boxes[0].caption, u"Title"_s);
        QCOMPARE(boxes[0].text, text);
    }
}

// The box the user sees when a tension that does not read is left by Tab in the main window.
// The windows are built with the application's font set to theirs, which a failure reported
// meanwhile must not take: the box has the platform's font, as at any other time.
void tst_StartupAndErrors::boxWhileTheWindowsAreBuiltHasThePlatformFont()
{
    setErrorBoxPresenter(nullptr);
    const QFont platform = QApplication::font();
    QFont shown;
    whenRunning([&] {
        if (QWidget *box = QApplication::activeModalWidget())
            if (auto *message = box->findChild<QTextEdit *>(u"message"_s))
                shown = message->font();
    });
    {
        const WindowFontScope windowFont;
        QVERIFY(QApplication::font() != platform);
        showErrorBox(u"Title"_s, u"Made while the windows are built."_s, nullptr);
    }
    QCOMPARE(shown, platform);
    QCOMPARE(QApplication::font(), platform);
}

void tst_StartupAndErrors::realBox()
{
    setErrorBoxPresenter(nullptr);
    const WindowSet windows(u"Morvaten Web Tension Calculator"_s);
    QVERIFY(WindowSet::showMainWindow());
    ui(fMain).eTension->setFocus(Qt::TabFocusReason);
    ui(fMain).eTension->setText(u"<b>1</b>"_s);
    bool seen = false;
    whenRunning([&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        QCOMPARE(box->objectName(), u"errorBox"_s);
        seen = true;
        QCOMPARE(box->windowTitle(), u"Morvaten Web Tension Calculator"_s);
        // The text as it is, markup and all.
        auto *message = box->findChild<QTextEdit *>(u"message"_s);
        QVERIFY(message);
        QCOMPARE(message->toPlainText(), u"'<b>1</b>' is not a valid floating point value."_s);
        QVERIFY(message->isReadOnly());
        // The critical icon, as the style draws it.
        auto *icon = box->findChild<QLabel *>(u"icon"_s);
        QVERIFY(icon);
        const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
        QCOMPARE(icon->pixmap().toImage(),
                 box->style()
                     ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
                     .pixmap(QSize(size, size), box->devicePixelRatioF())
                     .toImage());
        const auto buttons = box->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(),
                 QDialogButtonBox(QDialogButtonBox::Ok).buttons().first()->text());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        buttons.first()->click();
    });
    QTest::keyClick(ui(fMain).eTension, Qt::Key_Tab);
    QVERIFY(seen);
    // The focus is back where the Tab had taken it.
    QTRY_COMPARE(QApplication::focusWidget(), ui(fMain).cbUnitTen);
}

// The main window first; the information windows, all three in their order, when the user first
// opens one of them, here the last.
void tst_StartupAndErrors::startUpCreatesTheWindowsInOrder()
{
    auto application = std::make_unique<Application>();
    const auto classesMade = [&application] {
        QStringList classes;
        for (TForm *form : application->forms())
            classes << QString::fromLatin1(form->metaObject()->className());
        return classes;
    };
    QStringList atStart, whenWanted, shown;
    bool hiddenDialogs = false;
    QStringList results;
    QWidget *focused = nullptr;
    QStringList destroyed;
    const auto noteDestruction = [&] {
        for (TForm *form : application->forms())
            connect(form, &QObject::destroyed, this,
                    [&destroyed, name = form->objectName()] { destroyed << name; });
    };
    ShowWatch watch([&](QWidget *window) {
        shown << window->objectName();
        hiddenDialogs = !dlgAbout->isVisible() && !dlgAngExp->isVisible();
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    });
    whenRunning([&] {
        atStart = classesMade();
        results << ui(fMain).eVertical->text() << ui(fMain).eCalFac->text();
        focused = fMain->focusWidget();
        qApp->installEventFilter(&watch);
        ui(fMain).Discalimer1->trigger();
        qApp->removeEventFilter(&watch);
        whenWanted = classesMade();
        noteDestruction();
        fMain->close();
    });
    startUp(*application, createCalculatorWindows);
    QCOMPARE(atStart, QStringList{u"TfMain"_s});
    QCOMPARE(whenWanted,
             (QStringList{u"TfMain"_s, u"TdlgAbout"_s, u"TdlgAngExp"_s, u"TdlgTerms"_s}));
    QCOMPARE(shown, QStringList{u"dlgTerms"_s});
    QCOMPARE(application->mainForm(), fMain);
    QVERIFY(hiddenDialogs);
    QCOMPARE(
        results,
        (QStringList{startupResult(model::Vertical), startupResult(model::CalibrationFactor)}));
    QCOMPARE(focused, ui(fMain).eEntry);
    QCOMPARE(Application::title(), u"Morvaten Web Tension Calculator"_s);
    QCOMPARE(fMain->windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(128, 128)}));
    // The menu bar's overflow button has a chevron: ink on a clear ground.
    const QImage chevron = QApplication::style()
                               ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                               .pixmap(16, 16)
                               .toImage();
    QVERIFY(!chevron.isNull() && chevron.width() <= 16 && chevron.height() <= 16);
    QCOMPARE(chevron.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(chevron.pixelColor(chevron.width() - 1, chevron.height() - 1).alpha(), 0);
    bool inked = false;
    for (int y = 0; y < chevron.height(); ++y)
        for (int x = 0; x < chevron.width(); ++x)
            inked |= chevron.pixelColor(x, y).alpha() > 0;
    QVERIFY(inked);
    QVERIFY(boxes.empty());
    application.reset(); // the windows go in the reverse order of their creation
    QCOMPARE(destroyed, (QStringList{u"dlgTerms"_s, u"dlgAngExp"_s, u"dlgAbout"_s, u"fMain"_s}));
    QVERIFY(!fMain && !dlgAbout && !dlgAngExp && !dlgTerms);
}

void tst_StartupAndErrors::iconIsTheInstalledPicture_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32, as installed") << 32;
    QTest::newRow("128, as installed") << 128;
    QTest::newRow("48, scaled for a density of 1.5") << 48;
    QTest::newRow("64, scaled for a density of 2") << 64;
}

// The main window's icon, at each size a desktop may ask for, is what Qt makes of the PNG files
// that are installed: the files themselves at their own sizes, scaled between them otherwise.
void tst_StartupAndErrors::iconIsTheInstalledPicture()
{
    QFETCH(int, size);
    QIcon files;
    for (int installed : {32, 128})
        files.addFile(QStringLiteral(WTC_SOURCE_DIR "/resources/icon-%1.png").arg(installed));
    // Compared as a pixmap holds it, premultiplied: the way back to straight alpha rounds
    // differently on processors with other vector units.
    const QImage installed = files.pixmap(QSize(size, size), 1.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(installed.size(), QSize(size, size));
    Application application;
    QImage shown;
    whenRunning([&] {
        shown = fMain->windowIcon()
                    .pixmap(QSize(size, size), 1.0)
                    .toImage()
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        fMain->close();
    });
    startUp(application, createCalculatorWindows);
    QCOMPARE(shown, installed);
}

void tst_StartupAndErrors::failingCreationHandlerIsReportedAndStartUpGoesOn_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("message");
    QTest::newRow("main window, a load it cannot read")
        << u"fMain"_s << u"'1.5' is not a valid floating point value."_s;
    QTest::newRow("angle explanation, a picture too large for memory")
        << u"dlgAngExp"_s << u"Out of memory."_s;
}

// The real windows: the main window's layout says 1.5 for tension and weight, or the
// explanation's first picture has grown past what memory holds, as each is being built.
void tst_StartupAndErrors::failingCreationHandlerIsReportedAndStartUpGoesOn()
{
    QFETCH(QString, window);
    QFETCH(QString, message);
    LayoutChange change;
    change.change = [window](const char *context, const char *text) {
        if (window == u"fMain" && qstrcmp(context, "TfMain") == 0 && qstrcmp(text, "100") == 0)
            return u"1.5"_s;
        if (window == u"dlgAngExp" && qstrcmp(context, "TdlgAngExp") == 0) {
            const auto widgets = QApplication::allWidgets();
            for (QWidget *widget : widgets)
                if (widget->objectName() == u"imEntry")
                    widget->resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        return QString();
    };
    QCoreApplication::installTranslator(&change);
    Application application;
    bool running = false;
    whenRunning([&] {
        running = fMain->isVisible();
        Application::createPending(); // as the first Help item does
        running = running && dlgAbout && dlgAngExp && dlgTerms;
        QCoreApplication::removeTranslator(&change);
        fMain->close();
    });
    startUp(application, createCalculatorWindows);
    QCoreApplication::removeTranslator(&change);
    QVERIFY(running); // the window was built, and so were the others after it
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].text, message);
    if (window == u"fMain") {
        // What the handler wrote before the failure stays; nothing after it was written.
        QCOMPARE(ui(fMain).eCalFac->text(), startupResult(model::CalibrationFactor));
        QCOMPARE(ui(fMain).eHorizontal->text(), QString());
        QVERIFY(!fMain->drawn());
    } else {
        QVERIFY(ui(dlgAngExp).imExit->picture().isNull()); // the second diagram was never begun
    }
}

void tst_StartupAndErrors::failureElsewhereInStartUp_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("silent abort is shown here") << 0 << u"stop here."_s;
    QTest::newRow("our exception") << 1 << u"no layout."_s;
    QTest::newRow("anything else shows no text") << 2 << QString();
}

void tst_StartupAndErrors::failureElsewhereInStartUp()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    Application application;
    startUp(application, [kind](Application &app) {
        app.createForm(fMain);
        switch (kind) {
        case 0: throw EAbort("stop here");
        case 1: throw Exception("no layout");
        default: throw std::bad_alloc();
        }
    });
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].caption, u"Morvaten Web Tension Calculator"_s);
    QCOMPARE(boxes[0].text, text);
}

void tst_StartupAndErrors::errorBoxEndsAScrollBarDrag_data()
{
    QTest::addColumn<int>("part");
    QTest::newRow("thumb being dragged") << int(QStyle::SC_ScrollBarSlider);
    QTest::newRow("arrow held down") << int(QStyle::SC_ScrollBarAddLine);
}

void tst_StartupAndErrors::errorBoxEndsAScrollBarDrag()
{
    QFETCH(int, part);
    const WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    QScrollBar *bar = ui(fMain).sbExit;
    const QPoint at = scrollBarPart(bar, QStyle::SubControl(part)).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    const bool dragging = bar->isSliderDown();
    boundary::run([] { throw Exception("while the mouse is held"); });
    QCOMPARE(int(boxes.size()), 1);

    // Neither the thumb nor the arrow's repeat moves the value any more.
    const int value = bar->value();
    if (part == QStyle::SC_ScrollBarSlider) {
        const QPointF to(at + QPoint(60, 0));
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::qWait(700);
    QCOMPARE(bar->value(), value);
    QVERIFY(!bar->isSliderDown());
    if (part == QStyle::SC_ScrollBarSlider)
        QVERIFY(dragging);
}

void tst_StartupAndErrors::modalDisplay()
{
    const WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    ui(fMain).eExit->setFocus(Qt::TabFocusReason);

    for (TForm *dialog : std::initializer_list<TForm *>{dlgAbout, dlgAngExp, dlgTerms}) {
        bool checked = false;
        whenRunning([&] {
            QVERIFY(dialog->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), dialog);
            QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QPushButton *>(u"bOk"_s));
            // Input for the main window goes nowhere while the dialog is shown.
            QTest::keyClick(fMain->windowHandle(), Qt::Key_5);
            QCOMPARE(ui(fMain).eExit->text(), u"90"_s);
            // Escape does nothing; Enter presses Ok.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(dialog->isVisible());
            checked = true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        TForm *const before = dialog;
        QCOMPARE(dialog->showModal(), int(TForm::mrCancel));
        QVERIFY(checked);
        QCOMPARE(dialog, before); // the same window object every time
        QVERIFY(!dialog->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), fMain);
        QCOMPARE(QApplication::focusWidget(), ui(fMain).eExit);
    }

    // The Help items show their windows the same way; a close request ends the display too.
    whenRunning([&] {
        QCOMPARE(QApplication::activeModalWidget(), dlgAbout);
        dlgAbout->close();
    });
    ui(fMain).miAbout->trigger();
    QVERIFY(!dlgAbout->isVisible());
}

void tst_StartupAndErrors::closingTheMainWindowEndsAModalDisplay()
{
    Application application;
    bool modalShown = false;
    whenRunning([&] {
        whenRunning([&] {
            modalShown = dlgTerms->isVisible();
            fMain->close(); // while Terms is shown modally
        });
        ui(fMain).Discalimer1->trigger();
    });
    startUp(application, createCalculatorWindows);
    QVERIFY(modalShown);
    QVERIFY(!dlgTerms->isShownModally());
    QVERIFY(!dlgTerms->isVisible());
}

// The error box is modal like the information windows: tied to the main window, with a title and
// a close box but no minimise or maximise box.
void tst_StartupAndErrors::errorBoxIsTiedToTheMainWindow()
{
    setErrorBoxPresenter(nullptr); // the real box
    const WindowSet windows;
    QVERIFY(WindowSet::showMainWindow());
    ui(fMain).eWeight->setFocus(Qt::TabFocusReason);
    QString box; // the box is gone once reportError returns
    bool transient = false;
    Qt::WindowFlags flags;
    QTimer::singleShot(0, fMain, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *shown = QApplication::activeModalWidget();
        box = shown->objectName();
        flags = shown->windowFlags();
        transient = shown->windowHandle()
            && shown->windowHandle()->transientParent() == fMain->windowHandle();
        shown->close();
    });
    reportError(u"Not a float"_s);
    QCOMPARE(box, u"errorBox"_s);
    QVERIFY(transient);
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QTRY_COMPARE(QApplication::focusWidget(), ui(fMain).eWeight);
}

QTEST_MAIN(tst_StartupAndErrors)
#include "tst_startup_and_errors.moc"
