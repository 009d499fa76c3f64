#include "platform/editfield.h"

#include "platform/boundary.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

bool isCtrlLetter(const QKeyEvent &event)
{
    const auto mods
        = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return mods == Qt::ControlModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;
}

// The field whose edit is in progress: it had the focus last and has not been left. The focus
// may go to a popup, a box, another window or nowhere and come back; the field is left when the
// focus arrives at another control of its window, from wherever it comes.
// Only ever a live field: a field clears it as its destruction begins.
EditField *holder = nullptr;

} // namespace

EditField::EditField(QWidget *parent)
    : QLineEdit(parent)
{
    static const auto watch
        = QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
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

std::uint16_t EditField::virtualKey(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return std::uint16_t(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return std::uint16_t(112 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

char16_t EditField::typedCharacter(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    if (isCtrlLetter(event))
        return char16_t(event.key() - Qt::Key_A + 1);
    // Alt with a key types nothing: it is for the menus.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const QString text = event.text();
    if (text.size() != 1 || !text.front().isPrint())
        return 0;
    return text.front().unicode();
}

bool EditField::event(QEvent *e)
{
    // Ctrl with a letter is typing here, not one of Qt's shortcuts.
    if (e->type() == QEvent::ShortcutOverride && isCtrlLetter(*static_cast<QKeyEvent *>(e))) {
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void EditField::keyPressEvent(QKeyEvent *event)
{
    std::uint16_t key = virtualKey(event->key());
    if (m_onKeyDown) {
        const Qt::KeyboardModifiers shift = event->modifiers();
        if (!boundary::run([&] { m_onKeyDown(key, shift); })) {
            event->accept();
            return;
        }
    }
    const char16_t typed = typedCharacter(*event);
    if (typed != 0) {
        event->accept();
        typeCharacter(typed, event);
        return;
    }
    if (key == 0 && virtualKey(event->key()) != 0) {
        event->accept(); // the handler swallowed the key
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditField::typeCharacter(char16_t key, QKeyEvent *original)
{
    const char16_t typed = key;
    if (m_onKeyPress && !boundary::run([&] { m_onKeyPress(key); }))
        return;
    if (key == 8) {
        if (original && original->key() == Qt::Key_Backspace)
            QLineEdit::keyPressEvent(original);
        else
            backspace();
    } else if (QChar(key).isPrint()) {
        if (original && key == typed && original->text() == QString(QChar(key)))
            QLineEdit::keyPressEvent(original);
        else
            insert(QString(QChar(key)));
    }
}

void EditField::inputMethodEvent(QInputMethodEvent *event)
{
    // A composed text is typing too: each of its characters passes the filter.
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&rest);
    for (QChar c : committed)
        typeCharacter(c.unicode(), nullptr);
    event->accept();
}
