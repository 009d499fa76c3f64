#include "app/startup.h"

#include "core/exceptions.h"
#include "forms/DBAbout.h"
#include "forms/DBAngExp.h"
#include "forms/DBTerms.h"
#include "forms/FormMain.h"
#include "platform/application.h"
#include "platform/errorbox.h"
#include "platform/fonts.h"
#include "platform/resources.h"
#include "platform/style.h"
#include "platform/text.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QtMessageHandler qtHandler = nullptr;

// While the platform starts, Qt's messages are held back: if it fails, the program's own line
// comes first, and Qt's advice to reinstall, which does not help, is left out.
bool platformStarting = false;
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qtHandler)
        qtHandler(type, context, message);
}

void releaseHeldMessages()
{
    platformStarting = false;
    for (const HeldMessage &held : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        passOn(held.type, context, held.text);
    }
}

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_s);
    return !platforms.entryList({u"libqwayland*"_s}, QDir::Files).isEmpty();
}

// Why no window could be opened, as far as the environment tells. Empty where that is not a
// display: Qt's own messages then say more.
QString displayProblem()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.contains(u"xcb"_s) && !platform.contains(u"wayland"_s))
        return {};
    const QString x = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    // Qt turns to Wayland only when its plugin for it is installed; without it a Wayland session
    // is reached through X11, and a Wayland named by QT_QPA_PLATFORM is a platform Qt lacks.
    const bool canWayland = waylandPluginInstalled();
    if (platform.contains(u"wayland"_s) && !platform.contains(u"xcb"_s) && !canWayland)
        return {};
    const bool triesWayland = canWayland
        && (platform.contains(u"wayland"_s)
            || (platform.isEmpty() && qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland"_s));
    if (triesWayland && !wayland.isEmpty()) {
        return x.isEmpty() ? u"the Wayland display '%1' could not be reached"_s.arg(wayland)
                           : u"neither the Wayland display '%1' nor the X display '%2' could be "
                             u"reached"_s.arg(wayland, x);
    }
    if (x.isEmpty())
        return wayland.isEmpty() ? u"neither DISPLAY nor WAYLAND_DISPLAY is set"_s
                                 : u"DISPLAY is not set, and the program opens its window "
                                   u"through X11 (Xwayland on a Wayland desktop)"_s;
    return u"the X display '%1' could not be reached"_s.arg(x);
}

// Without a display Qt ends the process through qFatal; the program still returns 0.
void handleQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (platformStarting)
            heldMessages.push_back({type, QByteArray(context.category), message});
        else
            passOn(type, context, message);
        return;
    }
    if (platformStarting) {
        const QString problem = displayProblem();
        if (problem.isEmpty()) {
            const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
            std::fprintf(stderr,
                         "webtension needs a graphical desktop: the platform '%s' named by "
                         "QT_QPA_PLATFORM could not be started\n",
                         qPrintable(platform));
            std::fflush(stderr);
            releaseHeldMessages();
            std::fprintf(stderr, "%s\n", qPrintable(message));
        } else {
            std::fprintf(stderr, "webtension needs a graphical desktop: %s\n", qPrintable(problem));
        }
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    std::fflush(stderr);
    std::_Exit(0);
}

void reportStartUpFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        showErrorBox(fromUtf8(e.message()));
    } catch (...) {
        showErrorBox(QString());
    }
}

QIcon mainIcon()
{
    QIcon icon;
    for (int size : {32, 128}) {
        const QImage picture = rawPicture(QStringLiteral(":/MAINICON-%1.rgba").arg(size), size);
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

} // namespace

void createCalculatorWindows(Application &application)
{
    application.createForm(fMain);
    fMain->setWindowIcon(QApplication::windowIcon());
    application.createForm(dlgAbout);
    application.createForm(dlgAngExp);
    application.createForm(dlgTerms);
}

int startUp(Application &application, const std::function<void(Application &)> &createWindows)
{
    try {
        application.setTitle(QStringLiteral("Morvaten Web Tension Calculator"));
        application.setIcon(mainIcon());
        // Before any window: the menu bar asks the style for its chevron when it is made.
        QApplication::setStyle(new ProgramStyle);
        createWindows(application);
        application.run();
    } catch (...) {
        try {
            reportStartUpFailure(std::current_exception());
        } catch (...) {
            std::fputs("The program could not start.\n", stderr);
        }
    }
    return 0;
}

int runCalculator(int argc, char **argv)
{
    qtHandler = qInstallMessageHandler(handleQtMessage);
    try {
        // The program takes no command-line arguments, so Qt is given none to read either.
        const FontConfigWarmUp fontConfig;
        static int qtArgc = 1;
        static char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
        platformStarting = true;
        QApplication qtApplication(qtArgc, qtArgv);
        releaseHeldMessages();
        Application application;
        startUp(application, createCalculatorWindows);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fputs("The program could not start.\n", stderr);
    }
    return 0;
}
