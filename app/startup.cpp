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
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler qtHandler = nullptr;

// Without a display Qt ends the process through qFatal; the program still returns 0.
void handleQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (qtHandler)
            qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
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
        QApplication qtApplication(qtArgc, qtArgv);
        Application application;
        startUp(application, createCalculatorWindows);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fputs("The program could not start.\n", stderr);
    }
    return 0;
}
