#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QEvent;

// What every modal display (a modal window, the error box) keeps track of besides what it shows:
// the mouse let go before it, the window and control that had the focus given it back after it,
// its own event loop, the main window it is tied to, and a minimisation undone.

// Whether the program is a native Wayland client: there Qt draws the title bars, and no request
// brings back a minimised window.
bool onWayland();

// The main window: modal windows are tied to it, and the focus falls back to it while no window
// is active. The application names it as it creates it.
void setMainWindow(QWidget *window);

// The window that is active, or the main window while its activation is still on its way.
QWidget *windowToReturnTo();

// A window and the control of it that has the focus now, given the focus back once a box or a
// modal window closes.
class FocusToReturnTo final
{
public:
    explicit FocusToReturnTo(QWidget *window);
    QWidget *window() const { return m_window; }
    void giveBack() const;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focused;
};

// Ends what holds the mouse: an explicit grab, an open popup, and a scroll bar's drag or held
// arrow, so that no thumb follows the mouse after a box.
void cancelMouseCapture();

// Runs a modal display's event loop (`exec`), which is outermost for the handler boundary. A
// main window minimised meanwhile on Wayland, where nothing else could bring it back, is shown
// again once the display is over.
void runModalLoop(const std::function<void()> &exec);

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
