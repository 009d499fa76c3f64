#pragma once

#include <QMainWindow>

#include <functional>

class QEventLoop;

// The base of every window: a top-level window with an optional menu bar whose layout comes
// from its .ui file. A closed window is only hidden; closing the application's main window
// ends the program.
class TForm : public QMainWindow
{
    Q_OBJECT

public:
    enum ModalResult { mrNone = 0, mrCancel = 2 };
    enum class BorderStyle { Sizeable, Dialog };

    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // Dialog: fixed size, a dialog frame with no buttons and no system menu in its title bar.
    void setBorderStyle(BorderStyle style);
    // Kept above every window that is not itself on top.
    void setStayOnTop(bool onTop);

    // Shows the window in front of the others with the focus on its first tab stop, while the
    // program's other windows take no input; returns once a close request has ended the
    // display (the cancel result). The window is then hidden again, and the window and control
    // that had the focus before have it again.
    int showModal();
    // Ends a modal display in progress with this result; nothing otherwise.
    void endModal(int result);
    bool isShownModally() const { return m_modalLoop != nullptr; }

protected:
    // The first time the window is shown, its first tab stop takes the focus, with its whole
    // text selected when it is an edit field.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A window moved to a screen of another density keeps its size in logical pixels, as its
    // controls do; a modal window that the window manager minimises comes back at once.
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Places the window's frame at its designed screen position, where the window manager
    // allows.
    void placeAt(int left, int top);

private:
    void focusFirstTabStop();

    void keepLogicalSize();
    qreal screenDensity() const;

    bool m_shown = false;
    bool m_fixedSize = false;
    QSize m_logicalSize;
    qreal m_density = 0;
    bool m_densityChanging = false;
    int m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
};

// The contents of a form's scrolling client area. It has the form's font from the start: built
// apart from the form and only then placed in it, its controls would otherwise be made and laid
// out in the default font first and all over again when it joins the form.
class FormClient : public QWidget
{
    Q_OBJECT

public:
    explicit FormClient(QWidget *parent = nullptr);
};

// Called with each change event of a modal window: one that the window manager minimised comes
// back once the change is through. A modal window has no minimise box; where the window manager
// offers one anyway, the program would be left waiting for a window nobody can see.
void keepModalWindowShown(QWidget *window, QEvent *event);

// The same on Wayland, where nothing ends a minimisation and Qt's own title bar always has a
// minimise box: when the modal window is minimised there, `remap` runs (inside the handler
// boundary) to hide it and show it again as a new window. Nothing elsewhere.
void remapWhenMinimised(QWidget *window, const std::function<void()> &remap);

// Ties a modal window's native window to the main window's (WM_TRANSIENT_FOR on X11,
// xdg_toplevel.set_parent on Wayland), so that the desktop keeps it in front of the main window
// and never behind it. Who owns the windows does not change.
void makeTransientForMainWindow(QWidget *window);

// Keeps a child as wide as its parent and at its top, as a control aligned to the top does.
void alignToTop(QWidget *child);
