#include "forms/FormMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The program takes no command-line arguments, so Qt is given none to read either.
    static int qtArgc = 1;
    static char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication application(qtArgc, qtArgv);

    TfMain window;
    fMain = &window;
    window.show();
    application.exec();
    fMain = nullptr;
    return 0;
}
