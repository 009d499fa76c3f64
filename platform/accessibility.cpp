#include "platform/accessibility.h"

#include "platform/scrollbar.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

class ScrollBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ScrollBarAccessible(ScrollBar *bar)
        : QAccessibleWidget(bar, QAccessible::ScrollBar)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return QString::number(shown(bar()->value()));
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return shown(bar()->value()); }
    void setCurrentValue(const QVariant &value) override
    {
        bar()->setValue(value.toInt() + bar()->accessibleOffset());
    }
    QVariant maximumValue() const override { return shown(bar()->maximum()); }
    QVariant minimumValue() const override { return shown(bar()->minimum()); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    ScrollBar *bar() const { return static_cast<ScrollBar *>(widget()); }
    int shown(int position) const { return position - bar()->accessibleOffset(); }
};

// A list to pick from, named by its accessible name, its value the item it shows. The item is
// its description too: AT-SPI carries no value for a list of texts, so a reader would hear only
// the name.
class DropDownListAccessible final : public QAccessibleWidget
{
public:
    explicit DropDownListAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return box()->currentText();
        if (type == QAccessible::Description && box()->accessibleDescription().isEmpty())
            return box()->currentText();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        return state;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

// A field the user reads and may select in, but cannot change.
class ReadOnlyFieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ReadOnlyFieldAccessible(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = field()->selectionEnd();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return field()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(field()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString shown = field()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        // Where the field lays out its text: its contents less the margin it keeps on each side.
        QStyleOptionFrame option;
        option.initFrom(field());
        const QRect contents
            = field()->style()->subElementRect(QStyle::SE_LineEditContents, &option, field());
        const QFontMetrics metrics = field()->fontMetrics();
        const int left = contents.left() + 2 + metrics.horizontalAdvance(shown.left(offset));
        const QRect rect(left, contents.top() + (contents.height() - metrics.height()) / 2,
                         metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
};

// Asked for each class of an object from the most derived up, before Qt's own factory.
QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className == u"ImageControl")
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (className == u"ScrollBar")
        return new ScrollBarAccessible(static_cast<ScrollBar *>(object));
    if (className == u"QComboBox") {
        auto *box = static_cast<QComboBox *>(object);
        if (!box->isEditable())
            return new DropDownListAccessible(box);
    }
    if (className == u"QLineEdit") {
        auto *field = static_cast<QLineEdit *>(object);
        if (field->isReadOnly())
            return new ReadOnlyFieldAccessible(field);
    }
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}
