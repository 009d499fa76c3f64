// The floor for start-up: a bare Qt Widgets window of the calculator's size with one edit field.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(898, 670);
    QLineEdit field(&window);
    field.setGeometry(64, 38, 41, 21);
    window.show();
    return application.exec();
}
