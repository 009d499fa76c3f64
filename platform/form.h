#pragma once

#include <QMainWindow>

// The base of every window: a top-level window with an optional menu bar whose layout comes
// from its .ui file.
class TForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm(QWidget *parent = nullptr);

    // The font of every window and control.
    static QFont designFont();

protected:
    // The first time the window is shown, its first tab stop takes the focus, with its whole
    // text selected when it is an edit field.
    void showEvent(QShowEvent *event) override;

    // Places the window's frame at its designed screen position, where the window manager
    // allows.
    void placeAt(int left, int top);

private:
    bool m_shown = false;
};

// Keeps a child as wide as its parent and at its top, as a control aligned to the top does.
void alignToTop(QWidget *child);
