#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <string>

// A single-line edit field that delivers keys as the calculator's handlers expect them: first
// the key (13 for either Enter key, 0 for any other), then each character that the key types,
// one by one, to a filter that may discard it before the field inserts it.
//
// Typing is the only way a key changes the text, and every character it inserts has passed the
// filter: a key's text goes character by character, as if each were typed alone; an input
// method's commit likewise. Control characters count as typed: Backspace is 8 (with Ctrl 127),
// Enter 13, Escape 27, Ctrl with a letter its control code (Ctrl+C is 3). Alt or the logo key
// with a key types nothing (those are the menus' and the desktop's); AltGr characters are
// ordinary ones. Keys without a character only move the caret, select, copy, paste, cut
// (Shift+Delete) or delete the character after the caret; every other editing shortcut does
// nothing. Pastes are not typing. An input method's pre-edit text is shown at the caret but
// changes neither the text nor the selection until it is committed. The text has no length
// limit.
//
// The field is left when the focus moves on to another control of the same window; the focus
// going to the menu bar, a popup, a box, another window or nowhere is not leaving, and the field
// is left when the focus later arrives at another control of its window, from wherever it comes.
// Its window becoming active again, however late or often, leaves its selection as it is.
//
// Every handler runs inside the handler boundary; one that raises ends the handling of its
// character (which is not inserted).
class EditField final : public QLineEdit
{
    Q_OBJECT

public:
    using KeyDownHandler = std::function<void(std::uint16_t key, Qt::KeyboardModifiers shift)>;
    using KeyPressHandler = std::function<void(char32_t &key)>;
    using ExitHandler = std::function<void()>;

    explicit EditField(QWidget *parent = nullptr);
    ~EditField() override;

    void setOnKeyDown(KeyDownHandler handler) { m_onKeyDown = std::move(handler); }
    void setOnKeyPress(KeyPressHandler handler) { m_onKeyPress = std::move(handler); }
    void setOnExit(ExitHandler handler) { m_onExit = std::move(handler); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Runs the filter on one character and inserts it if it passes.
    void typeCharacter(char32_t key);
    void typeCharacters(const std::u32string &characters);
    // Takes the pre-edit away and brings back the selection it set aside.
    void endComposition();

    struct KeptSelection
    {
        int start = 0;
        int length = 0;
        int caret = 0;
    };

    KeyDownHandler m_onKeyDown;
    KeyPressHandler m_onKeyPress;
    ExitHandler m_onExit;
    bool m_composing = false;
    KeptSelection m_keptSelection;
};
