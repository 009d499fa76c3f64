#pragma once

// The program's windows as the suites drive them: the window set made as start-up makes it, and
// each window's controls found by their object names, with their classes.

#include "app/startup.h"
#include "forms/DBAbout.h"
#include "forms/DBAngExp.h"
#include "forms/DBTerms.h"
#include "forms/FormMain.h"
#include "platform/application.h"
#include "platform/editfield.h"
#include "platform/form.h"
#include "platform/imagecontrol.h"
#include "platform/scrollbar.h"
#include "platform/style.h"
#include "reader/accessibility.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTest>

#include <optional>

// The control of a window with this object name and class; the run stops at once where the
// layout has none, as it would at a misspelt member.
template<class Control> Control *control(const QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window->objectName()),
               Control::staticMetaObject.className(), name);
    return found;
}

#define WTC_CONTROL(Class, name) Class *const name = control<Class>(form, #name)

// What each window's controls are looked up in.
struct Controls
{
    explicit Controls(const QWidget *window)
        : form(window)
    {
    }
    const QWidget *form;
};

// TfMain's controls.
struct MainControls : Controls
{
    using Controls::Controls;
    WTC_CONTROL(QScrollArea, clientArea);
    WTC_CONTROL(FormClient, clientContents);
    WTC_CONTROL(QFrame, TopBevel);
    WTC_CONTROL(QGroupBox, gbAngles);
    WTC_CONTROL(ScrollBar, sbEntry);
    WTC_CONTROL(QLabel, lEntry);
    WTC_CONTROL(EditField, eEntry);
    WTC_CONTROL(ScrollBar, sbExit);
    WTC_CONTROL(QLabel, lExit);
    WTC_CONTROL(QLabel, Label7);
    WTC_CONTROL(EditField, eExit);
    WTC_CONTROL(QGroupBox, gbTension);
    WTC_CONTROL(QLabel, Label1);
    WTC_CONTROL(EditField, eTension);
    WTC_CONTROL(QComboBox, cbUnitTen);
    WTC_CONTROL(QGroupBox, gbRoller);
    WTC_CONTROL(QLabel, Label2);
    WTC_CONTROL(EditField, eWeight);
    WTC_CONTROL(QComboBox, ComboBox1);
    WTC_CONTROL(QGroupBox, gbResults);
    WTC_CONTROL(QLabel, Label9);
    WTC_CONTROL(QLabel, Label8);
    WTC_CONTROL(QLabel, Label3);
    WTC_CONTROL(QLineEdit, eVertical);
    WTC_CONTROL(QLineEdit, eVerSens);
    WTC_CONTROL(QComboBox, ComboBox2);
    WTC_CONTROL(QLabel, Label5);
    WTC_CONTROL(QLineEdit, eHorizontal);
    WTC_CONTROL(QLineEdit, eHorSens);
    WTC_CONTROL(QComboBox, ComboBox3);
    WTC_CONTROL(QLabel, Label4);
    WTC_CONTROL(QLineEdit, eTotal);
    WTC_CONTROL(QLineEdit, eTotSens);
    WTC_CONTROL(QComboBox, ComboBox4);
    WTC_CONTROL(QLabel, Label6);
    WTC_CONTROL(QLineEdit, eCalFac);
    WTC_CONTROL(QFrame, Panel1);
    WTC_CONTROL(ImageControl, iDraw);
    WTC_CONTROL(ImageControl, panelLogo);
    WTC_CONTROL(QMenuBar, MainMenu1);
    WTC_CONTROL(QMenu, File1);
    WTC_CONTROL(QMenu, Help1);
    WTC_CONTROL(QAction, Exit1);
    WTC_CONTROL(QAction, miAngExp);
    WTC_CONTROL(QAction, miAbout);
    WTC_CONTROL(QAction, Discalimer1);
};

// TdlgAbout's controls.
struct AboutControls : Controls
{
    using Controls::Controls;
    WTC_CONTROL(QWidget, clientContents);
    WTC_CONTROL(ImageControl, imLogo);
    WTC_CONTROL(QPushButton, bOk);
    WTC_CONTROL(QPlainTextEdit, mAbout);
};

// TdlgAngExp's controls.
struct AngExpControls : Controls
{
    using Controls::Controls;
    WTC_CONTROL(QWidget, clientContents);
    WTC_CONTROL(ImageControl, imLogo);
    WTC_CONTROL(ImageControl, imEntry);
    WTC_CONTROL(ImageControl, imExit);
    WTC_CONTROL(QPushButton, bOk);
    WTC_CONTROL(QPlainTextEdit, mAngExp);
};

// TdlgTerms's controls.
struct TermsControls : Controls
{
    using Controls::Controls;
    WTC_CONTROL(QWidget, clientContents);
    WTC_CONTROL(ImageControl, imLogo);
    WTC_CONTROL(QPushButton, bOk);
    WTC_CONTROL(QPlainTextEdit, mTerms);
};
#undef WTC_CONTROL

// A window's controls, looked up once while the window lives: ui(fMain).eEntry.
template<class View> const View &controlsOf(const QWidget *window)
{
    static std::optional<View> view;
    if (!view || view->form != window) {
        view.emplace(window);
        QObject::connect(window, &QObject::destroyed, QCoreApplication::instance(),
                         [] { view.reset(); });
    }
    return *view;
}

inline const MainControls &ui(const TfMain *window)
{
    return controlsOf<MainControls>(window);
}

inline const AboutControls &ui(const TdlgAbout *window)
{
    return controlsOf<AboutControls>(window);
}

inline const AngExpControls &ui(const TdlgAngExp *window)
{
    return controlsOf<AngExpControls>(window);
}

inline const TermsControls &ui(const TdlgTerms *window)
{
    return controlsOf<TermsControls>(window);
}

// The program's style, as start-up puts it before any window is made, but over Fusion's rather
// than the desktop's, so that a suite sees the same scroll bars and frames wherever it runs (a
// click in the shaft pages there; some styles jump instead).
inline void useProgramStyle()
{
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

// The calculator's windows as the program's start-up makes them, held for a suite's run: the
// application frame, its title where one is given, what a reader is told, the program's style,
// and the four windows in their order, the three information windows made at once, as the first
// Help item makes them.
class WindowSet final
{
    Q_DISABLE_COPY_MOVE(WindowSet)

public:
    explicit WindowSet(const QString &title = QString())
    {
        installAccessibleInterfaces();
        if (!title.isEmpty())
            application.setTitle(title);
        useProgramStyle();
        createCalculatorWindows(application);
        Application::createPending();
    }

    enum class Wait { Active, Exposed };
    // Shows the main window and waits until it is active (or only on the screen).
    [[nodiscard]] static bool showMainWindow(Wait wait = Wait::Active)
    {
        fMain->show();
        return wait == Wait::Active ? QTest::qWaitForWindowActive(fMain)
                                    : QTest::qWaitForWindowExposed(fMain);
    }

    Application application;
};
