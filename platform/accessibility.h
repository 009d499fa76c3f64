#pragma once

#include <QList>
#include <QString>

class QTextEdit;
class QWidget;

// What a screen reader hears where Qt's own accessible interfaces say less than the window
// shows: a drop-down list is named by its accessible name (Qt on Linux names it by its current
// item), a ScrollBar reports its position less its accessible offset (the value its field
// shows), and a read-only line edit is read only, not editable as well; the caret moves of the
// program's own writes into a result field are not passed on. Installed once, before the first
// window; each interface is made when a reader first asks for its control.
void installAccessibleInterfaces();

// A text view that shows a text broken into lines of its own making, a line to a paragraph:
// a reader reads the text itself, each character where the view shows it. lineStarts holds
// where each of the view's paragraphs starts in the text.
void setAccessibleText(QTextEdit *view, const QString &text, const QList<qsizetype> &lineStarts);
