#pragma once

#include <QMargins>

class QWidget;

// A window with a dialog frame has a title and no buttons in its title bar. On X11 the window
// manager draws the frame the window asks for. On Wayland a client draws its own, and Qt's
// always has minimise, maximise and close: there the window is asked to have none, and draws
// its own frame instead, a title bar with its icon and title, by which it is moved, and a thin
// border. Call before the window is first shown; returns the room the frame takes around the
// window's contents, which is none where the window manager draws it.
QMargins addDialogFrame(QWidget *window);
