#include "app/startup.h"

#include "core/exceptions.h"
#include "forms/DBAbout.h"
#include "forms/DBAngExp.h"
#include "forms/DBTerms.h"
#include "forms/FormMain.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/style.h"
#include "platform/text.h"
#include "reader/accessibility.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

#include "icon-pixels.inc"

namespace {

QtMessageHandler qtHandler = nullptr;

// While the platform starts, Qt's messages are held back: if it fails, the program's own line
// comes first, and Qt's advice to reinstall, which does not help, is left out.
bool platformStarting = false;
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    bool hasCategory; // Qt's errno warnings come without one and are printed without a prefix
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
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         held.hasCategory ? held.category.constData() : nullptr);
        passOn(held.type, context, held.text);
    }
}

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_s);
    return !platforms.entryList({u"libqwayland*"_s}, QDir::Files).isEmpty();
}

// The window-system platforms Qt is to try, in order: those QT_QPA_PLATFORM names, or else X11
// first where there is an X display, then Wayland on a Wayland desktop, then X11.
QStringList platformsToTry()
{
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!named.isEmpty()) {
        QStringList platforms;
        for (const QString &entry : named.split(u';', Qt::SkipEmptyParts))
            platforms << entry.section(u':', 0, 0);
        return platforms;
    }
    // X11 first wherever there is an X display, Xwayland on a Wayland desktop included: only X11
    // keeps the windows where they are placed and the information windows on top. Qt's own order
    // puts Wayland first there.
    const bool x = !qEnvironmentVariable("DISPLAY").isEmpty();
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland"_s;
    QStringList platforms;
    if (x)
        platforms << u"xcb"_s;
    if (wayland)
        platforms << u"wayland"_s;
    if (!x)
        platforms << u"xcb"_s;
    return platforms;
}

// Why none of them could open a window, as far as the environment tells. Empty where one of them
// is not a display: Qt's own messages then say more.
QString displayProblem()
{
    const QStringList platforms = platformsToTry();
    const QString x = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (platforms == QStringList{u"xcb"_s} && x.isEmpty() && wayland.isEmpty())
        return u"neither DISPLAY nor WAYLAND_DISPLAY is set"_s;
    QStringList reasons;
    for (const QString &platform : platforms) {
        QString reason;
        if (platform == u"xcb"_s) {
            reason = x.isEmpty() ? u"DISPLAY is not set"_s
                                 : u"the X display '%1' could not be reached"_s.arg(x);
        } else if (platform.startsWith(u"wayland"_s)) {
            // libwayland's own default where WAYLAND_DISPLAY is not set.
            const QString name = wayland.isEmpty() ? u"wayland-0"_s : wayland;
            const QString shown = wayland.isEmpty()
                ? u"the Wayland display 'wayland-0' (WAYLAND_DISPLAY is not set)"_s
                : u"the Wayland display '%1'"_s.arg(name);
            if (!waylandPluginInstalled())
                reason = shown
                    + u" needs Qt's Wayland plugin (Debian package qt6-wayland), which is not "
                      u"installed"_s;
            else if (name.startsWith(u'/'))
                reason = shown + u" could not be reached"_s;
            else if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
                     runtime.isEmpty())
                reason = shown + u" could not be reached (XDG_RUNTIME_DIR is not set)"_s;
            else if (!QFileInfo(runtime).isDir())
                reason = shown
                    + u" could not be reached (XDG_RUNTIME_DIR '%1' is no directory)"_s.arg(
                        runtime);
            else
                reason = shown + u" could not be reached"_s;
        } else {
            return {}; // not a display: Qt's own messages say more
        }
        if (!reasons.contains(reason))
            reasons << reason;
    }
    return reasons.join(u", and "_s);
}

// Without a display Qt ends the process through qFatal; the program still returns 0.
void handleQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (platformStarting)
            heldMessages.push_back(
                {type, QByteArray(context.category), context.category != nullptr, message});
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
        reportError(fromUtf8(e.message()));
    } catch (...) {
        reportError(QString());
    }
}

QIcon mainIcon()
{
    static_assert(std::size(mainIcon32) == 32 * 32 && std::size(mainIcon128) == 128 * 128);
    QIcon icon;
    for (const auto &[pixels, size] : {std::pair{mainIcon32, 32}, std::pair{mainIcon128, 128}}) {
        // Premultiplied, as a pixmap read from the file holds them: Qt scales the icon for other
        // densities from these, and straight alpha would scale to other pixels.
        const QImage image(reinterpret_cast<const uchar *>(pixels), size, size,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

} // namespace

void createCalculatorWindows(Application &application)
{
    application.createForm(fMain);
    // Not needed for the first frame: made, in their order, when one of them is first wanted.
    application.createLater([&application] {
        application.createForm(dlgAbout);
        application.createForm(dlgAngExp);
        application.createForm(dlgTerms);
    });
}

int startUp(Application &application, const std::function<void(Application &)> &createWindows)
{
    try {
        installAccessibleInterfaces();
        application.setTitle(QStringLiteral("Morvaten Web Tension Calculator"));
        application.setIcon(mainIcon());
        // Before any window, so that every control is laid out in it from the start.
        QApplication::setStyle(new ProgramStyle);
        {
            // The menus and the error box keep the platform's font.
            const WindowFontScope windowFont;
            createWindows(application);
        }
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
        // The one exception is the order of the platforms to try, where the user names none.
        static QByteArray order;
        static char platformOption[] = "-platform";
        static int qtArgc = 1;
        static char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr, nullptr, nullptr};
        if (qEnvironmentVariable("QT_QPA_PLATFORM").isEmpty()) {
            order = platformsToTry().join(u';').toLocal8Bit();
            qtArgv[qtArgc++] = platformOption;
            qtArgv[qtArgc++] = order.data();
        }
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
