#pragma once

#include <QFont>
#include <QString>

// The windows' layouts and drawings name the fonts of the system they were designed on.
// These give the closest installed faces, so text keeps the widths it was laid out with.

// The font of every window and control (designed as "MS Sans Serif" at 8 points).
QFont designFont();

// A font by the name a drawing gives: "Arial" is Liberation Sans (the same metrics),
// "Arial Black" its heaviest weight; other names go to Qt's own matching.
QFont resolveFont(const QString &family, int pointSize);

// While it lives, the application's font is the windows' font: Qt lays out a new edit field's
// text once in the application's font before the field takes its window's, so windows built
// inside it load one font, not two. The platform's font comes back at its end.
class WindowFontScope final
{
    Q_DISABLE_COPY_MOVE(WindowFontScope)

public:
    WindowFontScope();
    ~WindowFontScope();
};

// The application's font as the platform gives it, also inside a WindowFontScope.
QFont platformFont();
