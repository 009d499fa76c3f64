#include "reader/accessibility.h"

#include "platform/boundary.h"
#include "platform/errorbox.h"
#include "platform/form.h"
#include "platform/imagecontrol.h"
#include "platform/scrollbar.h"
#include "reader/announce.h"

#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A text that a reader reads as it stands but cannot select or change: one run without
// attributes over all of it.
class PlainText : public QAccessibleTextInterface
{
public:
    virtual QString plainText() const = 0;
    // The control the text stands on; its characters share its width in turn, so that a reader
    // that looks for the text on the screen (Orca's flat review) finds it there.
    virtual const QWidget *shownOn() const = 0;

    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int start, int end) const override { return plainText().mid(start, end - start); }
    int characterCount() const override { return int(plainText().size()); }
    QRect characterRect(int offset) const override
    {
        const int length = characterCount();
        if (offset < 0 || offset >= length)
            return {};
        const QWidget *on = shownOn();
        const int left = on->width() * offset / length;
        const int right = on->width() * (offset + 1) / length;
        return {on->mapToGlobal(QPoint(left, 0)), QSize(std::max(1, right - left), on->height())};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QWidget *on = shownOn();
        const QPoint local = on->mapFromGlobal(point);
        if (!on->rect().contains(local) || characterCount() == 0)
            return -1;
        return local.x() * characterCount() / std::max(1, on->width());
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *start, int *end) const override
    {
        const int length = characterCount();
        *start = offset < 0 || offset > length ? -1 : 0;
        *end = offset < 0 || offset > length ? -1 : length;
        return {};
    }
};

// An angle bar. Orca reads a bar in flat review by its role and a percentage of its own making
// (the value over the range, which for -180 to 180 says 8 percent at 30), never by its name; a
// text it reads as it stands, so the bar's text says its name, its value and its unit.
class ScrollBarAccessible final : public QAccessibleWidget,
                                  public QAccessibleValueInterface,
                                  public PlainText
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
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    using PlainText::text;
    using QAccessibleWidget::text;
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return QString::number(shown(bar()->value()));
        return QAccessibleWidget::text(type);
    }

    const QWidget *shownOn() const override { return widget(); }
    // "Entry angle, 30 degrees", "Entry angle, 1 degree", "Exit angle, minus 90 degrees": the
    // sign as a word, which a reader says at every punctuation level.
    QString plainText() const override
    {
        const int value = shown(bar()->value());
        QString said = text(QAccessible::Name) + u", "_s
            + (value < 0 ? u"minus "_s + QString::number(-value) : QString::number(value));
        const QString unit
            = (value == 1 || value == -1) && !bar()->accessibleUnitSingular().isEmpty()
            ? bar()->accessibleUnitSingular()
            : bar()->accessibleUnit();
        if (!unit.isEmpty())
            said += u' ' + unit;
        return said;
    }

    QVariant currentValue() const override { return shown(bar()->value()); }
    void setCurrentValue(const QVariant &value) override
    {
        bar()->setValue(sign() * value.toInt() + bar()->accessibleOffset());
    }
    QVariant maximumValue() const override
    {
        return shown(bar()->accessibleNegated() ? bar()->minimum() : bar()->maximum());
    }
    QVariant minimumValue() const override
    {
        return shown(bar()->accessibleNegated() ? bar()->maximum() : bar()->minimum());
    }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    ScrollBar *bar() const { return static_cast<ScrollBar *>(widget()); }
    int sign() const { return bar()->accessibleNegated() ? -1 : 1; }
    int shown(int position) const { return sign() * (position - bar()->accessibleOffset()); }
};

// The list of a drop-down list, once it opens, tells a reader which of its items has the focus,
// as it does when the focus moves from one to another: Orca would otherwise say only how many
// items the list holds.
class ShownItemFocus final : public QObject
{
public:
    explicit ShownItemFocus(QAbstractItemView *list)
        : QObject(list)
        , m_list(list)
    {
        list->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list && event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, this, [this] { boundary::run([this] { tellFocusedItem(); }); });
        }
        return false;
    }

private:
    void tellFocusedItem()
    {
        const QModelIndex current = m_list->currentIndex();
        if (!m_list->hasFocus() || !current.isValid())
            return;
        QAccessibleEvent focus(m_list, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }

    QAbstractItemView *m_list;
};

// A list to pick from, named by its accessible name, its value the item it shows. The item is
// its text too: AT-SPI carries no value for a list of texts, and where the list has no selection
// interface for a reader to find the selected item (Qt 6.4), Orca reads the box's text. It is
// not its description as well, which a reader says after the text: "N. N."
class DropDownListAccessible final : public QAccessibleWidget, public PlainText
{
public:
    explicit DropDownListAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
            boundary::run([box] {
                if (box->property(listReady).toBool())
                    selectShownItem(box);
            });
        });
        // Qt makes the list, a window of its own, when it is first asked for it; Qt 6.4 asks
        // for this interface at every box's construction, and only a reader needs the list.
        if (QAccessible::isActive())
            readyList(box);
    }

    // A reader takes the value from the list's selected item, which Qt's list leaves unselected
    // until the list is first opened.
    static void readyList(QComboBox *box)
    {
        if (box->property(listReady).toBool())
            return;
        box->setProperty(listReady, true);
        selectShownItem(box);
        new ShownItemFocus(box->view());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    using PlainText::text;
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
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

    QString plainText() const override { return box()->currentText(); }
    const QWidget *shownOn() const override { return widget(); }

private:
    static constexpr char listReady[] = "_wtc_listReady";

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    static void selectShownItem(QComboBox *box)
    {
        QItemSelectionModel *selection = box->view()->selectionModel();
        const QModelIndex shown
            = box->model()->index(box->currentIndex(), box->modelColumn(), box->rootModelIndex());
        if (selection && shown.isValid())
            selection->select(shown, QItemSelectionModel::ClearAndSelect);
    }
};

// How far into a field's text a character starts. A reader asks for the place of every
// character of a line, and measuring the text before each one anew takes a minute for the long
// texts a field can hold, so past a short text the advances are summed once per text and font.
int advanceBefore(const QString &text, int offset, const QFont &font)
{
    constexpr qsizetype shortText = 512;
    if (text.size() <= shortText)
        return QFontMetrics(font).horizontalAdvance(text.left(offset));
    // Summed unrounded and rounded once, as the measure of the whole text before is.
    static struct
    {
        QString text;
        QFont font;
        std::vector<qreal> before;
    } summed;
    // A field's text is handed out shared, so the same text is known at once, not by comparing
    // its characters once per character asked about.
    if (summed.before.empty() || font != summed.font
        || (!text.isSharedWith(summed.text) && text != summed.text)) {
        const QFontMetricsF metrics(font);
        summed.before.assign(std::size_t(text.size()) + 1, 0);
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A pair of surrogates is one character, measured at its first half.
            const bool pair
                = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const qreal width = text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()
                ? 0
                : metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1));
            summed.before[std::size_t(i) + 1] = summed.before[std::size_t(i)] + width;
        }
        summed.text = text;
        summed.font = font;
    }
    return qRound(summed.before[std::size_t(offset)]);
}

// A single-line field: a result the user reads and may select in but cannot change, or an input.
// Its text is one run without attributes, so that a reader that builds what it says from the runs
// hears all of it; Qt's own line-edit interface (6.4 and 6.8 alike) reports an empty run at every
// offset, and Orca then drops the text's last character.
class LineFieldAccessible final : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface
{
public:
    explicit LineFieldAccessible(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface && !field()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface *>(this);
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
        state.readOnly = field()->isReadOnly();
        state.editable = !field()->isReadOnly();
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
        const int left = contents.left() + 2 + advanceBefore(shown, offset, field()->font());
        const QRect rect(left, contents.top() + (contents.height() - metrics.height()) / 2,
                         metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int start, int end) override
    {
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        // No attributes anywhere: the run is the whole text, at its end too.
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *start = *end = -1;
            return {};
        }
        *start = 0;
        *end = length;
        return {};
    }

    // An input's text changed by a reader, as Qt's own interface changes it.
    void deleteText(int start, int end) override
    {
        field()->setText(field()->text().remove(start, end - start));
    }
    void insertText(int offset, const QString &text) override
    {
        field()->setText(field()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString &text) override
    {
        field()->setText(field()->text().replace(start, end - start, text));
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
};

// A multi-line text view, read as it is laid out. Qt's own interface for a plain text edit puts
// every character of a paragraph at the height of its first row, so that a reader that builds
// lines from where the characters are (Orca's flat review) runs a whole text into one line; and
// its lines are the paragraphs, not the rows the view wraps them into. Here each character is
// where the view's caret would stand before it, and a line is a row of the view. Offsets are the
// text's; a view that shows the text broken into paragraphs of its own maps them (toView,
// fromView).
template<class View>
class DocumentTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit DocumentTextAccessible(View *view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    using QAccessibleTextInterface::text;
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return whole();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = view()->isReadOnly();
        state.editable = !view()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        const QTextCursor cursor = view()->textCursor();
        if (index == 0 && cursor.hasSelection()) {
            *start = fromView(cursor.selectionStart());
            *end = fromView(cursor.selectionEnd());
        }
    }
    int selectionCount() const override { return view()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = view()->textCursor();
        cursor.clearSelection();
        view()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        QTextCursor cursor(view()->document());
        cursor.setPosition(toView(start));
        cursor.setPosition(toView(end), QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return fromView(view()->textCursor().position()); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor(view()->document());
        cursor.setPosition(toView(position));
        view()->setTextCursor(cursor);
    }
    QString text(int start, int end) const override { return whole().mid(start, end - start); }
    int characterCount() const override { return int(whole().size()); }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return {};
        QTextCursor cursor(view()->document());
        cursor.setPosition(toView(offset));
        const QRect caret = view()->cursorRect(cursor);
        const int width = view()->fontMetrics().horizontalAdvance(whole().at(offset));
        return {view()->viewport()->mapToGlobal(caret.topLeft()),
                QSize(std::max(1, width), caret.height())};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(point);
        if (!view()->viewport()->rect().contains(local))
            return -1;
        return fromView(view()->cursorForPosition(local).position());
    }
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    QString attributes(int offset, int *start, int *end) const override
    {
        // No attributes anywhere: the run is the whole text.
        const int length = characterCount();
        *start = offset < 0 || offset > length ? -1 : 0;
        *end = offset < 0 || offset > length ? -1 : length;
        return {};
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        rowAt(offset, start, end);
        if (*start <= 0) {
            *start = *end = -1;
            return {};
        }
        rowAt(*start - 1, start, end);
        return text(*start, *end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                         int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
        rowAt(offset, start, end);
        return text(*start, *end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        rowAt(offset, start, end);
        if (*end >= characterCount()) {
            *start = *end = -1;
            return {};
        }
        rowAt(*end, start, end);
        return text(*start, *end);
    }

protected:
    View *view() const { return static_cast<View *>(widget()); }
    virtual QString whole() const { return view()->toPlainText(); }
    virtual int toView(int offset) const { return offset; }
    virtual int fromView(int position) const { return position; }

private:
    // The row of the view that holds the offset, with the line break that ends it.
    void rowAt(int offset, int *start, int *end) const
    {
        const QTextDocument *document = view()->document();
        const int last = document->characterCount() - 1; // the document's own end is no character
        const int position = std::clamp(toView(std::clamp(offset, 0, characterCount())), 0, last);
        const QTextBlock block = document->findBlock(position);
        const QTextLayout *layout = block.layout();
        int from = block.position();
        int to = std::min(block.position() + block.length(), last);
        if (layout && layout->lineCount() > 0) {
            QTextLine row = layout->lineForTextPosition(position - block.position());
            if (!row.isValid())
                row = layout->lineAt(layout->lineCount() - 1);
            from = block.position() + row.textStart();
            if (row.lineNumber() + 1 < layout->lineCount())
                to = block.position() + layout->lineAt(row.lineNumber() + 1).textStart();
        }
        *start = fromView(from);
        *end = std::max(*start, fromView(to));
    }
};

// A view that shows a text broken into paragraphs of its own (the error box's long message):
// the text and where each paragraph starts in it, as the view holds them.
struct ShownText
{
    QString text;
    QList<qsizetype> lineStarts;
};

std::optional<ShownText> shownTextOf(const QTextEdit *view)
{
    ShownText shown{view->property(shownTextProperty).toString(),
                    view->property(lineStartsProperty).value<QList<qsizetype>>()};
    if (shown.lineStarts.isEmpty())
        return std::nullopt;
    return shown;
}

class TextViewAccessible final : public DocumentTextAccessible<QTextEdit>
{
public:
    using DocumentTextAccessible::DocumentTextAccessible;

protected:
    // Looked up each time: the view may be read before it is given its text.
    std::optional<ShownText> shown() const { return shownTextOf(view()); }
    QString whole() const override
    {
        const std::optional<ShownText> own = shown();
        return own ? own->text : view()->toPlainText();
    }
    int toView(int offset) const override
    {
        const std::optional<ShownText> own = shown();
        if (!own)
            return offset;
        const auto &starts = own->lineStarts;
        const auto next = std::upper_bound(starts.begin(), starts.end(), qsizetype(offset));
        const qsizetype line = std::max<qsizetype>(0, next - starts.begin() - 1);
        const QTextBlock block = view()->document()->findBlockByNumber(int(line));
        return block.isValid() ? block.position() + int(offset - starts[line]) : offset;
    }
    int fromView(int position) const override
    {
        const std::optional<ShownText> own = shown();
        if (!own)
            return position;
        const QTextBlock block = view()->document()->findBlock(position);
        const qsizetype start = own->lineStarts.value(block.blockNumber(), own->text.size());
        return int(std::min(start + (position - block.position()), own->text.size()));
    }
};

// A window of the program. One with a dialog frame (the Help windows) is a dialog to a reader,
// which reads what it shows when it opens: the lines of its text boxes and what its drawn
// pictures show. The frame is asked each time, as the window may be read before it has it.
class FormAccessible final : public QAccessibleWidget
{
public:
    explicit FormAccessible(TForm *form)
        : QAccessibleWidget(form, QAccessible::Window)
    {
    }

    QAccessible::Role role() const override
    {
        return isDialog() ? QAccessible::Dialog : QAccessible::Window;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Description && isDialog()
            && widget()->accessibleDescription().isEmpty())
            return shown();
        return QAccessibleWidget::text(type);
    }

private:
    bool isDialog() const { return widget()->windowFlags().testFlag(Qt::Dialog); }

    QString shown() const
    {
        QStringList texts, pictures;
        const auto children = widget()->findChildren<QWidget *>();
        for (const QWidget *child : children) {
            if (!child->isVisibleTo(widget()))
                continue;
            if (const auto *box = qobject_cast<const QPlainTextEdit *>(child))
                texts << sentences(box->toPlainText());
            else if (qobject_cast<const ImageControl *>(child)
                     && !child->accessibleDescription().isEmpty())
                pictures << child->accessibleName() + u": "_s + child->accessibleDescription();
        }
        texts.removeAll(QString());
        return (texts + pictures).join(u'\n');
    }

    // A text's lines, each said as a sentence of its own: a line that ends in a letter or a digit
    // is given a full stop, so that a voice does not run it into the next.
    static QString sentences(const QString &text)
    {
        QStringList lines = text.trimmed().split(u'\n');
        for (QString &line : lines) {
            if (!line.isEmpty() && line.back().isLetterOrNumber())
                line += u'.';
        }
        return lines.join(u'\n');
    }
};

// The error box, read as a message box: an alert named by its caption, the message its
// description. A message too long to listen to is said by its start and its end, where such a
// message says what is wrong ("... is not a valid floating point value."), with an ellipsis for
// what is left out of its middle.
class AlertAccessible final : public QAccessibleWidget
{
public:
    explicit AlertAccessible(QWidget *box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Description)
            return spoken(widget()->accessibleDescription());
        return QAccessibleWidget::text(type);
    }

    static constexpr qsizetype longestSpoken = 4096;

    static QString spoken(const QString &message)
    {
        if (message.size() <= longestSpoken)
            return message;
        qsizetype head = longestSpoken / 2;
        qsizetype tail = message.size() - (longestSpoken - head - 1);
        if (message[head - 1].isHighSurrogate())
            --head;
        if (message[tail].isLowSurrogate())
            ++tail;
        return message.left(head) + u'\u2026' + message.mid(tail);
    }
};

// Asked for each class of an object from the most derived up, before Qt's own factory.
QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className == u"TForm")
        return new FormAccessible(static_cast<TForm *>(object));
    if (className == u"QObject")
        return announcerAccessible(object);
    if (className == u"QDialog" && object->objectName() == u"errorBox")
        return new AlertAccessible(static_cast<QWidget *>(object));
    if (className == u"QPlainTextEdit")
        return new DocumentTextAccessible<QPlainTextEdit>(static_cast<QPlainTextEdit *>(object));
    if (className == u"QTextEdit")
        return new TextViewAccessible(static_cast<QTextEdit *>(object));
    if (className == u"ImageControl")
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (className == u"ScrollBar")
        return new ScrollBarAccessible(static_cast<ScrollBar *>(object));
    if (className == u"QComboBox") {
        auto *box = static_cast<QComboBox *>(object);
        if (!box->isEditable())
            return new DropDownListAccessible(box);
    }
    if (className == u"QLineEdit")
        return new LineFieldAccessible(static_cast<QLineEdit *>(object));
    return nullptr;
}

} // namespace

namespace {

// A result field that the program has just written. Qt moves the caret as it writes, and Orca
// reads the line at a moved caret after a click, so that a click on an angle bar would have
// Orca read the focused result's new number as if it were the angle: the caret moves that come
// with a write are kept from the reader; the user's own moves of the caret are passed on.
QPointer<QObject> writtenField;
QAccessible::UpdateHandler passOn = nullptr;

// The control a reader was last told has the focus. While the focus moves from one field to
// another, the field being left loses its selection and may be written (an angle normalised),
// and the new one selects its text, all before the reader is told of the move: a reader that
// hears them says "Text unselected." or "Selection deleted." of the field being left and the new
// field's value before its name. Those changes are kept from it.
QPointer<QObject> toldFocus;

bool isTextChange(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved: return true;
    default: return false;
    }
}

// Whether a bar of the field's window is being moved: the field's new text is then what the
// bar will say when the move ends, and heard once, from the bar.
bool barMovesIn(const QWidget *window)
{
    const auto bars = window->findChildren<ScrollBar *>();
    return std::any_of(bars.begin(), bars.end(),
                       [](const ScrollBar *bar) { return bar->isMoving(); });
}

// A window of the program's that has not been shown yet. A reader that hears of its controls
// then keeps them as invisible ever after: Qt tells it when a control starts showing, never when
// it becomes visible. It hears of them when the window is first shown.
bool unshownForm(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && qobject_cast<const TForm *>(widget->window())
        && !widget->window()->windowHandle();
}

void passOnUpdate(QAccessibleEvent *event)
{
    if (unshownForm(event->object()))
        return;
    if (event->type() == QAccessible::Focus)
        toldFocus = event->object();
    const auto *field = qobject_cast<const QLineEdit *>(event->object());
    if (field && isTextChange(event->type())) {
        const bool focused = field == QApplication::focusWidget();
        if ((field == toldFocus) != focused || (focused && barMovesIn(field->window())))
            return;
    }
    if (field && field->isReadOnly()) {
        switch (event->type()) {
        case QAccessible::TextUpdated:
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
            if (!writtenField) {
                QTimer::singleShot(0, qApp, [] { writtenField = nullptr; });
            }
            writtenField = event->object();
            break;
        case QAccessible::TextCaretMoved:
            if (writtenField == event->object())
                return;
            break;
        default: break;
        }
    }
    QAccessible::installUpdateHandler(passOn);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOnUpdate);
}

// Readies the drop-down lists made before a reader started.
class ListsForReader final : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active)
            return;
        boundary::run([] {
            for (QWidget *widget : QApplication::allWidgets())
                if (auto *box = qobject_cast<QComboBox *>(widget); box && !box->isEditable())
                    DropDownListAccessible::readyList(box);
        });
    }
};

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        static ListsForReader listsForReader;
        QAccessible::installActivationObserver(&listsForReader);
        QAccessible::installFactory(accessibleFor);
        passOn = QAccessible::installUpdateHandler(passOnUpdate);
        ScrollBar::setMoveTeller(announceText);
        return true;
    }();
    (void)installed;
}
