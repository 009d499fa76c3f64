#include "platform/editfield.h"

#include "platform/boundary.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <climits>
#include <utility>

namespace {

constexpr Qt::KeyboardModifiers menuModifiers = Qt::AltModifier | Qt::MetaModifier;

bool isCtrlLetter(const QKeyEvent &event)
{
    const auto mods = event.modifiers() & (Qt::ControlModifier | menuModifiers);
    return mods == Qt::ControlModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;
}

// Keys without a character that Qt's line edit may have: they move the caret, select, copy,
// paste or delete the character after the caret, and change the text in no other way.
bool isEditingKey(const QKeyEvent &event)
{
    if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Paste))
        return true;
    const auto mods = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return !(mods & menuModifiers);
    case Qt::Key_Delete: return mods == Qt::NoModifier;
    default: return false;
    }
}

bool isCutKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Delete
        && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

// The characters a key types, in order; none for most keys without text.
std::u32string typedCharacters(const QKeyEvent &event)
{
    if (event.modifiers() & menuModifiers)
        return {};
    const bool control = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return U"\r";
    case Qt::Key_Backspace: return control ? U"\x7F" : U"\b";
    case Qt::Key_Escape: return U"\x1B";
    case Qt::Key_Delete: return {}; // a key, not a character, though X11 gives it the text DEL
    default: break;
    }
    if (isCtrlLetter(event))
        return std::u32string(1, char32_t(event.key() - Qt::Key_A + 1));
    if (control)
        return {};
    return event.text().toStdU32String();
}

// A character that goes into the text when its filter lets it through; control characters
// (but for Backspace, which deletes) have no place in a single line.
bool isInsertable(char32_t c)
{
    return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c <= 0x10FFFF;
}

// The field whose edit is in progress: it had the focus last and has not been left. The focus
// may go to the menu bar, a popup, a box, another window or nowhere and come back; the field is
// left when the focus arrives at another control of its window, from wherever it comes.
// Only ever a live field: a field clears it as its destruction begins.
EditField *holder = nullptr;

} // namespace

EditField::EditField(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(INT_MAX);
    static const auto watch
        = QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
              // The menu bar takes the focus while the menus are worked from the keyboard and
              // gives it back when they close: that is no control of the window.
              if (qobject_cast<QMenuBar *>(now))
                  return;
              EditField *const left = holder;
              if (auto *field = qobject_cast<EditField *>(now))
                  holder = field;
              else if (left && now && now->window() == left->window())
                  holder = nullptr;
              if (left && now && now != left && now->window() == left->window() && left->m_onExit)
                  boundary::run(left->m_onExit);
          });
    (void)watch;
}

EditField::~EditField()
{
    if (holder == this)
        holder = nullptr;
}

bool EditField::event(QEvent *e)
{
    // Ctrl with a letter is typing here, not one of Qt's shortcuts.
    if (e->type() == QEvent::ShortcutOverride && isCtrlLetter(*static_cast<QKeyEvent *>(e))) {
        e->accept();
        return true;
    }
    // Qt's line edit drops its selection a moment after its window becomes active if it has no
    // focus by then. A late or repeated activation can find the focus only lent to the menu bar
    // or to a closed window; the field the focus comes back to keeps its selection, so that
    // typing still replaces it. The check is made here in place of Qt's, which is passed by.
    if (e->type() == QEvent::WindowActivate) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!hasFocus() && holder != this)
                    deselect();
            },
            Qt::QueuedConnection);
        return QWidget::event(e);
    }
    return QLineEdit::event(e);
}

void EditField::keyPressEvent(QKeyEvent *event)
{
    if (m_onKeyDown) {
        // Enter is the one key the handlers look for, by its virtual-key code.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const std::uint16_t key = enter ? 13 : 0;
        const Qt::KeyboardModifiers shift = event->modifiers();
        QPointer<EditField> self(this);
        const bool completed = boundary::run([&] { m_onKeyDown(key, shift); });
        if (!self)
            return;
        if (!completed) {
            event->accept();
            return;
        }
    }
    const std::u32string typed = typedCharacters(*event);
    if (!typed.empty()) {
        event->accept();
        typeCharacters(typed);
        return;
    }
    if (isCutKey(*event)) {
        // Qt's key bindings give Shift+Delete no meaning on every platform; it cuts here as
        // Ctrl+Insert copies and Shift+Insert pastes.
        event->accept();
        cut();
        return;
    }
    if (isEditingKey(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->ignore();
}

void EditField::typeCharacters(const std::u32string &characters)
{
    // Each character is a keystroke of its own: one that its filter rejects, or whose handling
    // fails, ends only its own handling.
    QPointer<EditField> self(this);
    for (char32_t c : characters) {
        typeCharacter(c);
        if (!self)
            return;
    }
}

void EditField::typeCharacter(char32_t key)
{
    if (m_onKeyPress && !boundary::run([&] { m_onKeyPress(key); }))
        return;
    if (key == 8)
        backspace();
    else if (isInsertable(key))
        insert(QString::fromUcs4(&key, 1));
}

void EditField::inputMethodEvent(QInputMethodEvent *event)
{
    // A composed text is typing too: each committed character passes the filter. What the input
    // method would replace around the caret stays, as no key deletes it. The pre-edit is only
    // shown: the line edit would delete the selection as soon as one arrives, so the selection
    // is set aside while it shows and comes back before the commit is typed, or when the
    // composition is given up.
    event->accept();
    const QString committed = event->commitString();
    const QString preedit = event->preeditString();
    if (m_composing && (!committed.isEmpty() || preedit.isEmpty()))
        endComposition();
    QPointer<EditField> self(this);
    if (!committed.isEmpty()) {
        typeCharacters(committed.toStdU32String());
        if (!self)
            return;
    }
    if (preedit.isEmpty())
        return;
    if (!m_composing) {
        m_composing = true;
        m_keptSelection = {selectionStart(), selectionLength(), cursorPosition()};
        if (m_keptSelection.length > 0)
            setCursorPosition(m_keptSelection.caret);
    }
    // Only how the pre-edit looks and where its own caret is: a selection attribute would move
    // the field's selection.
    QList<QInputMethodEvent::Attribute> attributes;
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type != QInputMethodEvent::Selection)
            attributes << attribute;
    }
    QInputMethodEvent shown(preedit, attributes);
    QLineEdit::inputMethodEvent(&shown);
}

void EditField::endComposition()
{
    m_composing = false;
    QInputMethodEvent none;
    QLineEdit::inputMethodEvent(&none);
    const KeptSelection kept = std::exchange(m_keptSelection, {});
    if (kept.length <= 0 || kept.start + kept.length > text().size())
        return;
    if (kept.caret == kept.start)
        setSelection(kept.start + kept.length, -kept.length);
    else
        setSelection(kept.start, kept.length);
}

void EditField::mousePressEvent(QMouseEvent *event)
{
    // A click gives up a composition in progress, as leaving does, before it places the caret.
    // The input method is told too, or it would bring the pre-edit back with its next key.
    if (m_composing) {
        endComposition();
        QGuiApplication::inputMethod()->reset();
    }
    QLineEdit::mousePressEvent(event);
}

void EditField::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's items work, but the keys Qt names beside them are typing here and do nothing.
    QMenu *menu = createStandardContextMenu();
    const auto actions = menu->actions();
    for (QAction *action : actions)
        action->setText(action->text().section(u'\t', 0, 0));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void EditField::focusOutEvent(QFocusEvent *event)
{
    // A composition that the focus leaves unfinished is given up, as the line edit would.
    if (m_composing)
        endComposition();
    // The menu bar only borrows the focus while its menus are worked from the keyboard: the
    // selection stays, so that typing after the menus closed still replaces it.
    if (event->reason() != Qt::MenuBarFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    const int start = selectionStart();
    const int length = selectionLength();
    const bool caretAtStart = cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    if (length > 0)
        setSelection(caretAtStart ? start + length : start, caretAtStart ? -length : length);
}
