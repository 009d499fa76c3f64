#pragma once

#include "platform/modality.h"

#include <QMainWindow>

class QEventLoop;

// The base of every window: a top-level window with an optional menu bar whose layout comes
// from its .ui file. So does its screen position, as the window's "pos" property there, since
// uic applies a window's own geometry as a size only. A closed window is only hidden, and says
// so by closed(); the application ends the program when its main window does.
class TForm : public QMainWindow
{
    Q_OBJECT

public:
    enum ModalResult { mrNone = 0, mrCancel = 2 };

    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // A window's border is sizeable until this makes it a dialog's: fixed size, a dialog frame
    // with no buttons and no system menu in its title bar.
    void setDialogBorder();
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

signals:
    // A close request ended with the window closed (not one that ended a modal display).
    void closed();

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

private:
    void focusFirstTabStop();
    // Hides the window shown modally and gives the keyboard back.
    void endDisplay();

    void keepLogicalSize();
    qreal screenDensity() const;

    bool m_shown = false;
    bool m_fixedSize = false;
    QSize m_logicalSize;
    qreal m_density = 0;
    bool m_densityChanging = false;
    int m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
    FocusToReturnTo m_returnTo{nullptr};
};

// The contents of a form's scrolling client area. It has the form's font from the start: built
// apart from the form and only then placed in it, its controls would otherwise be made and laid
// out in the default font first and all over again when it joins the form.
class FormClient final : public QWidget
{
    Q_OBJECT

public:
    explicit FormClient(QWidget *parent = nullptr);
};

// Keeps a child as wide as its parent and at its top, as a control aligned to the top does.
void alignToTop(QWidget *child);
