#include "platform/form.h"

#include <QEvent>
#include <QLineEdit>

TForm::TForm(QWidget *parent)
    : QMainWindow(parent)
{
    setFont(designFont());
}

QFont TForm::designFont()
{
    // The windows were designed with "MS Sans Serif" at 8 points, which Debian does not have.
    // Liberation Sans at 7.5 points has nearly the same text widths, so every label fits the
    // space it was designed with; at 8 points several would be cut off.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(7.5);
    return font;
}

void TForm::placeAt(int left, int top)
{
    move(left, top);
}

void TForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->selectAll();
            break;
        }
    }
}

namespace {

class TopAlignment final : public QObject
{
public:
    explicit TopAlignment(QWidget *child)
        : QObject(child)
        , m_child(child)
    {
        child->parentWidget()->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_child->parentWidget() && event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    void follow()
    {
        const QWidget *parent = m_child->parentWidget();
        m_child->setGeometry(0, 0, parent->width(), m_child->height());
    }

    QWidget *m_child;
};

} // namespace

void alignToTop(QWidget *child)
{
    new TopAlignment(child);
}
