#pragma once

// What a screen reader hears where Qt's own accessible interfaces say less than the window
// shows: a drop-down list is named by its accessible name (Qt on Linux names it by its current
// item), a ScrollBar reports its position less its accessible offset (the value its field
// shows), a read-only line edit is read only, not editable as well, and a text view that holds
// a text of its own (the error box's message) is read by that text; the caret moves of the
// program's own writes into a result field are not passed on, and a bar's move that ends away
// from the focus is announced. Installed once, at start-up before the first window; each
// interface is made when a reader first asks for its control.
void installAccessibleInterfaces();
