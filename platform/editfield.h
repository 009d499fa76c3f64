#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>

// A single-line edit field that delivers keys as the calculator's handlers expect them: first
// the key (a virtual-key code the handler may change), then the typed character, if the key
// has one, to a filter that may discard it before the field inserts it. Control characters
// count as typed: Backspace is 8, Enter 13, Escape 27, Ctrl with a letter its control code
// (Ctrl+C is 3), so the typed shortcuts reach the filter instead of Qt. Keys without a
// character keep their editing function, and pastes are not typing.
//
// The field is left when the focus moves on to another control of the same window; the focus
// going to a popup, a box, another window or nowhere is not leaving, and the field is left when
// the focus later arrives at another control of its window, from wherever it comes.
//
// Every handler runs inside the handler boundary; one that raises ends the handling of the key
// (the character is not inserted).
class EditField : public QLineEdit
{
    Q_OBJECT

public:
    using KeyDownHandler = std::function<void(std::uint16_t &key, Qt::KeyboardModifiers shift)>;
    using KeyPressHandler = std::function<void(char16_t &key)>;
    using ExitHandler = std::function<void()>;

    explicit EditField(QWidget *parent = nullptr);
    ~EditField() override;

    void setOnKeyDown(KeyDownHandler handler) { m_onKeyDown = std::move(handler); }
    void setOnKeyPress(KeyPressHandler handler) { m_onKeyPress = std::move(handler); }
    void setOnExit(ExitHandler handler) { m_onExit = std::move(handler); }

    // The virtual-key code of a Qt key (13 for both Enter keys), 0 where there is none.
    static std::uint16_t virtualKey(int qtKey);
    // The character a key types, 0 where it types none.
    static char16_t typedCharacter(const QKeyEvent &event);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Runs the filter on one character and inserts it if it passes.
    void typeCharacter(char16_t key, QKeyEvent *original);

    KeyDownHandler m_onKeyDown;
    KeyPressHandler m_onKeyPress;
    ExitHandler m_onExit;
};
