#pragma once

#include <QString>

#include <functional>

class QWidget;

// The error box: a caption (the application's title), the critical icon, one OK button,
// application-modal; the text is plain text, never markup. A long message wraps within the
// screen, at word boundaries where it can and anywhere where it must, and one too long for the
// screen scrolls inside the box; the box is never narrower than its title.
struct ErrorBoxContent
{
    QString caption;
    QString text;
};

// Shows the box and returns when it is closed. The text is the message with a full stop added
// where it ends in a letter or a digit; the box appears on the screen of `window`, the window
// that was active as a rule, and that window and its control that had the focus have it again
// afterwards.
void showErrorBox(const QString &caption, const QString &message, QWidget *window);

// The message view of a box whose message is broken into lines of the box's own making holds the
// message whole (a QString) and where each of its paragraphs starts in it (a QList<qsizetype>),
// so that what reads the view to a screen reader reads the message, not the lines.
inline constexpr char shownTextProperty[] = "wtcShownText";
inline constexpr char lineStartsProperty[] = "wtcLineStarts";

// Tests put a recorder in place of the real box; an empty function restores the box.
void setErrorBoxPresenter(std::function<void(const ErrorBoxContent &)> presenter);
