#pragma once

class QWidget;

// Keys typed ahead of the windows reach the window they were meant for.
//
// Qt hands each key to the window that had the keyboard when the key came and drops it there
// when that window is blocked by a modal window or already hidden. A key typed while a modal
// window opens therefore goes to the modal window instead, and one typed while it closes to the
// window that gets the keyboard back, which Qt then takes for active at once, so that its access
// keys work.
//
// Qt's screen-reader bridge holds each key until the reader has seen it, while access keys act
// at once: a key pressed before a menu opened can reach the menu after it, where an Alt closes
// it. Such a key goes to the control that had the keyboard when it was pressed; a bare modifier,
// which would do nothing there, is dropped.
void installTypeAhead(); // once QApplication exists
void removeTypeAhead();

// The window that takes the keyboard back when a modal display ends.
void keysGoBackTo(QWidget *window);

// Called just before `closing`, which has the keyboard, is hidden: on X11 the keyboard goes to
// `next` at once. A window manager moves it on only once the closed window is gone, and by way of
// a window of its own, which takes the keys typed in between. On Wayland, a menu opened before the
// compositor has moved it on stays open.
void passKeyboardOn(QWidget *closing, QWidget *next);
