// The calculator as it ships, built with a window onto what it shows for the real-window tests:
// it prints where the entry thumb is once the window is up, a line for each window shown or
// hidden, each change of the active window and of the focused control and what an input method
// composes, as it happens, for a test to wait on; and when the main window is asked to close it
// prints the field texts and compares a grab of the window, taken from the X server, with a
// drawing of the roller made from the literal numbers. Never installed.
#include "../expected_pictures.h"
#include "../number_model.h"
#include "../support.h"
#include "../windows.h"
#include "app/startup.h"
#include "platform/application.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The angle a field shows, read by the rules, not by the program.
double degrees(const QLineEdit *field)
{
    const QString text = field->text();
    const std::u16string_view view(reinterpret_cast<const char16_t *>(text.utf16()),
                                   std::size_t(text.size()));
    return model::tryReadDecimal(view).value.value_or(0.0);
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A window by its object name, a menu by its title.
QString nameOf(const QObject *object)
{
    if (!object)
        return QStringLiteral("(none)");
    if (auto *menu = qobject_cast<const QMenu *>(object))
        return u"menu "_s + menu->title().remove(u'&');
    if (auto *window = qobject_cast<const QWindow *>(object)) {
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window)
                return nameOf(widget);
        }
    }
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

class EventReport final : public QObject
{
    bool aboutLogoTold = false;

public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (widget == dlgAbout && !aboutLogoTold) {
                // Where the logo is in About's client area (inside the frame that About draws
                // itself on Wayland), for tests that find About on the screen by it. About is
                // made when it is first wanted.
                const QPoint logo = ui(dlgAbout).imLogo->mapTo(dlgAbout->centralWidget(), QPoint());
                say(u"aboutLogo=%1 %2"_s.arg(logo.x()).arg(logo.y()));
                aboutLogoTold = true;
            }
            if (widget->isWindow())
                say(u"shown "_s + nameOf(widget));
            break;
        case QEvent::Hide:
            if (widget->isWindow())
                say(u"hidden "_s + nameOf(widget));
            break;
        case QEvent::InputMethod: {
            // What is composed now, perhaps nothing; what is handed over, if anything.
            const auto *input = static_cast<QInputMethodEvent *>(event);
            if (!input->commitString().isEmpty())
                say(u"commit \""_s + input->commitString() + u'"');
            say(u"preedit \""_s + input->preeditString() + u'"');
            break;
        }
        default: break;
        }
        return false;
    }
};

class CloseWatch final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == fMain && event->type() == QEvent::Close)
            report();
        return false;
    }

private:
    static void report()
    {
        for (const QLineEdit *field : std::initializer_list<const QLineEdit *>{
                 ui(fMain).eEntry, ui(fMain).eExit, ui(fMain).eTension, ui(fMain).eWeight,
                 ui(fMain).eVertical, ui(fMain).eHorizontal, ui(fMain).eTotal, ui(fMain).eVerSens,
                 ui(fMain).eHorSens, ui(fMain).eTotSens, ui(fMain).eCalFac})
            std::printf("%s=%s\n", qPrintable(field->objectName()), qPrintable(field->text()));
        std::printf("sbEntry=%d\nsbExit=%d\n", ui(fMain).sbEntry->value(),
                    ui(fMain).sbExit->value());
        const QPoint at = ui(fMain).iDraw->mapTo(fMain, QPoint());
        const QImage shown = fMain->screen()
                                 ->grabWindow(fMain->winId(), at.x(), at.y(), 598, 544)
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage fresh
            = expected::roller(1, degrees(ui(fMain).eEntry), degrees(ui(fMain).eExit));
        // Wayland lets no client read the screen.
        std::printf("diagram=%s\n",
                    shown.isNull()       ? "unavailable"
                        : shown == fresh ? "same"
                                         : "different");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication qtApplication(argc, argv);
    Application application;
    CloseWatch watch;
    EventReport report;
    qtApplication.installEventFilter(&report);
    QObject::connect(&qtApplication, &QGuiApplication::focusWindowChanged, &report,
                     [](QWindow *window) { say(u"active "_s + nameOf(window)); });
    QObject::connect(&qtApplication, &QApplication::focusChanged, &report,
                     [](QWidget *, QWidget *now) { say(u"focus "_s + nameOf(now)); });
    QTimer::singleShot(0, &qtApplication, [&watch] {
        fMain->installEventFilter(&watch);
        const QRect thumb = scrollBarPart(ui(fMain).sbEntry, QStyle::SC_ScrollBarSlider);
        const QPoint centre = ui(fMain).sbEntry->mapToGlobal(thumb.center());
        // Where the logo is in the main window, for tests that find it on the screen by it.
        const QPoint mainLogo = ui(fMain).panelLogo->mapTo(fMain, QPoint());
        std::printf("logos=%d %d\n", mainLogo.x(), mainLogo.y());
        std::printf("thumb=%d %d\nready\n", centre.x(), centre.y());
        std::fflush(stdout);
    });
    return startUp(application, createCalculatorWindows);
}
