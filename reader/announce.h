#pragma once

class QAccessibleInterface;
class QObject;
class QWidget;

// Tells a reader, once, what a control that never takes the focus says now (a scroll bar moved
// by the mouse while a field keeps the focus), as it would tell of the focused control's change.
void announceText(QWidget *control);

// The accessible interface of a window's announcer, which stands in for announcements before
// Qt 6.8; null for any other object.
QAccessibleInterface *announcerAccessible(QObject *object);
