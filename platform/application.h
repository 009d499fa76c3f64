#pragma once

#include <QIcon>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TForm;

// The application frame over QApplication: the title, the icon, the set of windows (the first
// is the main window), the event loop and the way errors reach the user. The windows belong to
// it and are destroyed in the reverse order of their creation.
class Application final
{
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(); // after QApplication exists
    ~Application();

    // The caption of the error box; empty when there is no frame.
    static QString title();

    void setTitle(const QString &title);
    void setIcon(const QIcon &icon);

    // Creates the single instance of a window class, hidden, and sets its process-wide reference.
    // The first is the main window: closing it ends the program.
    template<class Form> void createForm(Form *&reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        adopt(std::move(form), [&reference] { reference = nullptr; });
    }

    // Windows that the first frame does not need: made by createPending, once.
    void createLater(std::function<void()> create);
    // Makes the windows put off until they are wanted, if they are not made yet.
    static void createPending();

    // The windows in their order of creation. The program needs only the main window; the suites
    // check start-up's order and go through every window by it.
    std::vector<TForm *> forms() const;
    TForm *mainForm() const;

    // Shows the main window with the focus on its first tab stop and runs the event loop until
    // the main window is closed.
    void run();
    // Ends every modal display, then the event loop.
    void terminate();

private:
    void adopt(std::unique_ptr<TForm> form, std::function<void()> forget);

    struct Owned
    {
        std::unique_ptr<TForm> form;
        std::function<void()> forget;
    };
    std::vector<Owned> m_forms;
    std::function<void()> m_later;
    QString m_title;
};

// Shows what escaped an event handler: ends any mouse capture first, then nothing for an
// EAbort, the error box for everything else.
void reportException(std::exception_ptr error);

// Shows a message in the error box, with the title as caption, over the window that is active
// (or the main window), which has the focus again afterwards.
void reportError(const QString &message);
