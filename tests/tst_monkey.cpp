// A seeded random walk over the real main window, beside a model of the window written here
// from the rules alone: the key filters and how typed characters go in, leaving a field, the
// normalisation and the scroll bars, the error boxes, and from the result model the forces,
// their writing and the roller's web lines. Events are keys with and without modifiers,
// characters of other keyboard layouts, key texts of several characters, pastes long and short,
// page and arrow scrolls, thumb drags, clicks, the menus opened from the keyboard and the mouse,
// and the Help windows. After every event the eleven fields, the two scroll positions, the
// focus, the error boxes of the event and the picture must equal the model's. The seed and the
// number of events come from WTC_MONKEY_SEED and WTC_MONKEY_EVENTS; a failure names both and the
// event.
#include "expected_pictures.h"
#include "number_model.h"
#include "platform/errorbox.h"
#include "result_model.h"
#include "windows.h"

#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <clocale>
#include <cmath>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

std::u16string_view view(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())};
}

// A failure the window reports in its error box; the model raises it where the window must.
struct Failure
{
    QString message;
};

QString boxText(const QString &message)
{
    return !message.isEmpty() && message.back().unicode() > u'.' ? message + u'.' : message;
}

// A web line's pixels: its ends truncated toward zero.
QLine pixels(const model::WebLine &line)
{
    return QLine(int(line.x1), int(line.y1), int(line.x2), int(line.y2));
}

enum Field { Entry, Exit, Tension, Weight };
constexpr int noField = -1;

// The main window as the rules have it.
class Model
{
public:
    QString text[4] = {u"0"_s, u"90"_s, u"100"_s, u"100"_s};
    int position[2] = {180, 90};
    QString result[model::resultFieldCount]; // in the result model's order
    model::WebLine lines[2] = {};
    QStringList boxes; // shown during the current event
    int holder = Entry; // the field whose edit is in progress
    // Caret and selection of the field being typed into, taken from the window before a key.
    int caret = 0, selectionStart = 0, selectionLength = 0;

    Model() { recalculate(); }

    void takeCaretFrom(const QLineEdit *edit)
    {
        caret = edit->cursorPosition();
        selectionStart = edit->hasSelectedText() ? edit->selectionStart() : caret;
        selectionLength = edit->selectionLength();
    }

    // Runs a handler of the window: a failure ends it and is shown in the box.
    template<class Handler> void handle(Handler &&handler)
    {
        try {
            handler();
        } catch (const Failure &failure) {
            boxes << boxText(failure.message);
        }
    }

    // The characters that a key types, in order.
    static std::u32string typed(int key, Qt::KeyboardModifiers modifiers, const QString &keyText)
    {
        if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
            return {};
        const bool control = modifiers & Qt::ControlModifier;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return U"\r";
        if (key == Qt::Key_Backspace)
            return control ? U"\x7F" : U"\b";
        if (key == Qt::Key_Escape)
            return U"\x1B";
        if (key == Qt::Key_Delete)
            return {};
        if (control)
            return key >= Qt::Key_A && key <= Qt::Key_Z ? std::u32string(1, char32_t(key - 64))
                                                        : std::u32string();
        return keyText.toStdU32String();
    }

    // One typed character into a field: the filter, then the insertion at the caret.
    void type(int field, char32_t c)
    {
        handle([&] {
            if (field == Tension || field == Weight) {
                if (!(c >= U'0' && c <= U'9') && c != 8)
                    return; // "Not a digit", silent
            } else if (c != 8) {
                const QString candidate = text[field] + QString::fromUcs4(&c, 1);
                const model::Trying read = model::tryReadDecimal(view(candidate));
                if (read.overflow)
                    throw Failure{u"Floating point overflow"_s};
                if (!read.value)
                    return; // "Not a float", silent
            }
            QString &t = text[field];
            if (c == 8) {
                if (selectionLength > 0)
                    t.remove(selectionStart, selectionLength), caret = selectionStart;
                else if (caret > 0)
                    t.remove(--caret, 1);
            } else if (c >= 0x20 && c != 0x7F) {
                if (selectionLength > 0)
                    t.remove(selectionStart, selectionLength), caret = selectionStart;
                const QString inserted = QString::fromUcs4(&c, 1);
                t.insert(caret, inserted);
                caret += int(inserted.size());
            }
            selectionLength = 0;
        });
    }

    void deleteAfterCaret(int field)
    {
        if (selectionLength > 0)
            text[field].remove(selectionStart, selectionLength);
        else
            text[field].remove(caret, 1);
    }

    // Shift+Delete cuts: the selection leaves the field; without one nothing happens.
    void cut(int field)
    {
        if (selectionLength > 0)
            text[field].remove(selectionStart, selectionLength), caret = selectionStart;
    }

    void paste(int field, const QString &clip)
    {
        if (selectionLength > 0)
            text[field].remove(selectionStart, selectionLength), caret = selectionStart;
        text[field].insert(caret, clip);
    }

    // The focus arrives at another control of the window: the field in progress is left.
    void focusArrives(int field)
    {
        const int left = holder;
        holder = field;
        if (left != noField && left != field)
            handle([&] { leave(left); });
    }

    void leave(int field)
    {
        if (field == Tension || field == Weight) {
            recalculate();
            return;
        }
        const int lower = field == Entry ? -180 : 0;
        const int upper = lower + 360;
        const int offset = field == Entry ? 180 : 0;
        long long whole;
        if (const auto n = model::readInteger(view(text[field]))) {
            whole = model::normaliseWhole(*n, lower, upper);
            text[field] = QString::number(whole);
        } else {
            const model::Trying read = model::tryReadDecimal(view(text[field]));
            if (read.overflow)
                throw Failure{u"Floating point overflow"_s};
            if (read.value) {
                const double d = model::normaliseFraction(*read.value, lower, upper);
                text[field] = QString::fromStdString(model::printed("%.1f", d));
                whole = (long long)std::trunc(d);
            } else {
                whole = model::normaliseWhole(0, lower, upper);
                text[field] = QString::number(whole);
            }
        }
        setPosition(field, int(whole + offset));
        recalculate();
    }

    // A position set on a scroll bar: kept within 0..360, and its change handled if it moved.
    void setPosition(int bar, int proposed)
    {
        const int p = std::clamp(proposed, 0, 360);
        if (p == position[bar])
            return;
        position[bar] = p;
        changed(bar);
    }

    void changed(int bar)
    {
        const auto read = model::readStrict(view(text[bar]), u'.');
        if (!read)
            throw Failure{u"'%1' is not a valid floating point value"_s.arg(text[bar])};
        const double value = double(*read);
        const long long whole = std::isnan(value) ? 0
            : value >= 2147483647.0               ? 2147483647
            : value <= -2147483648.0              ? -2147483648LL
                                                  : (long long)value;
        const int angle = position[bar] - (bar == Entry ? 180 : 0);
        if (whole != angle)
            text[bar] = QString::number(angle);
        recalculate();
    }

    // A user's scroll action; page moves land on the next multiple of 15 beyond the position.
    void scroll(int bar, QAbstractSlider::SliderAction action)
    {
        const int p = position[bar];
        int proposed = p;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: proposed = p + 1; break;
        case QAbstractSlider::SliderSingleStepSub: proposed = p - 1; break;
        case QAbstractSlider::SliderPageStepAdd: proposed = std::min(p + 15, 360); break;
        case QAbstractSlider::SliderPageStepSub: proposed = std::max(p - 15, 0); break;
        case QAbstractSlider::SliderToMinimum: proposed = 0; break;
        case QAbstractSlider::SliderToMaximum: proposed = 360; break;
        default: break;
        }
        proposed = std::clamp(proposed, 0, 360);
        if (proposed % 15 != 0) {
            if (action == QAbstractSlider::SliderPageStepAdd)
                proposed = proposed / 15 * 15;
            else if (action == QAbstractSlider::SliderPageStepSub)
                proposed = (proposed / 15 + 1) * 15;
        }
        handle([&] { setPosition(bar, proposed); });
    }

    // The result model's run over the four texts: the fields it reaches, and the web lines of a
    // run that completes.
    void recalculate()
    {
        const model::Run run = model::recalculate(view(text[Entry]), view(text[Exit]),
                                                  view(text[Tension]), view(text[Weight]));
        for (int field = 0; field < model::resultFieldCount; ++field)
            if (run.text[field])
                result[field] = QString::fromStdString(*run.text[field]);
        if (run.lines[0] && run.lines[1]) {
            lines[0] = *run.lines[0];
            lines[1] = *run.lines[1];
        }
        if (!run.failure.empty())
            throw Failure{QString::fromStdU16String(run.failure)};
    }
};

} // namespace

class tst_Monkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomWalk();

private:
    void act();
    void typeKey(int key, Qt::KeyboardModifiers modifiers, const QString &text);
    void moveFocus(QWidget *to);
    void closeWhenShown(QWidget *window);
    QString check() const;
    QString randomText();
    int fieldIndex(const QWidget *widget) const;

    std::unique_ptr<WindowSet> windowSet;
    std::mt19937_64 random;
    Model model;
    QWidget *focus = nullptr; // where the model has the focus
    QStringList boxes; // shown by the window during the event
    QList<int> dragged[2]; // positions a thumb drag set
    int dragging = noField; // the scroll bar whose thumb is being dragged
    QList<QTimer *> closers;
    QString what; // the event, for the failure message
};

void tst_Monkey::initTestCase()
{
    std::setlocale(LC_NUMERIC, "C");
    windowSet = std::make_unique<WindowSet>();
    setErrorBoxPresenter([this](const ErrorBoxContent &box) { boxes << box.text; });
    for (int bar = 0; bar < 2; ++bar) {
        QScrollBar *scrollBar = bar == Entry ? ui(fMain).sbEntry : ui(fMain).sbExit;
        connect(scrollBar, &QAbstractSlider::valueChanged, this, [this, bar](int value) {
            if (dragging == bar)
                dragged[bar] << value;
        });
    }
    QVERIFY(WindowSet::showMainWindow());
    ui(fMain).eEntry->setFocus(Qt::TabFocusReason);
    focus = ui(fMain).eEntry;
}

void tst_Monkey::cleanupTestCase()
{
    setErrorBoxPresenter(nullptr);
    windowSet.reset();
}

int tst_Monkey::fieldIndex(const QWidget *widget) const
{
    const QWidget *fields[4]
        = {ui(fMain).eEntry, ui(fMain).eExit, ui(fMain).eTension, ui(fMain).eWeight};
    for (int i = 0; i < 4; ++i)
        if (widget == fields[i])
            return i;
    return noField;
}

QString tst_Monkey::randomText()
{
    static const QString pieces[]
        = {u"1"_s,       u"45"_s,    u"-"_s,   u"+"_s,      u","_s,        u"."_s,
           u"e"_s,       u" "_s,     u"$2D"_s, u"0x"_s,     u"1e400"_s,    u"1e830"_s,
           u"1.7e308"_s, u"-7e18"_s, u"x"_s,   u"\u0661"_s, u"<b>1</b>"_s, u"12,5"_s};
    switch (random() % 5) {
    case 0: return QString(int(random() % 60000) + 1, u'9'); // beyond 32767 now and then
    case 1: return u"1e"_s + QString(int(random() % 5000), u'0') + u"7"_s; // long exponent
    case 2: return QString(int(random() % 40000), u' ') + QString::number(random() % 1000);
    default: {
        QString text;
        for (int n = int(random() % 6); n >= 0; --n)
            text += pieces[random() % std::size(pieces)];
        return text;
    }
    }
}

// The model follows the focus to a control of the window; Tab, Enter and clicks move it.
void tst_Monkey::moveFocus(QWidget *to)
{
    if (to == focus)
        return;
    focus = to;
    model.focusArrives(fieldIndex(to));
}

// Presses Enter in a window once it is shown with the focus in it, as a user would.
void tst_Monkey::closeWhenShown(QWidget *window)
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [window, timer] {
        QWidget *focused = QApplication::focusWidget();
        if (!window->isVisible() || !focused || focused->window() != window)
            return;
        timer->stop();
        QTest::keyClick(focused, Qt::Key_Return);
    });
    connect(window, &QObject::destroyed, timer, &QObject::deleteLater);
    timer->start(5);
    closers << timer;
}

// A key into the focused control, and what the model expects of it.
void tst_Monkey::typeKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QWidget *target = focus;
    const int field = fieldIndex(target);
    if (field != noField)
        model.takeCaretFrom(static_cast<QLineEdit *>(target));
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key(key), text, modifiers);
    QTest::sendKeyEvent(QTest::Release, target, Qt::Key(key), text, modifiers);
    if (field == noField)
        return; // the unit boxes and the result fields change nothing
    // Enter moves on first: its character then reaches the filter of the field it left.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter) {
        static const QList<QWidget *> order
            = {ui(fMain).eEntry,    ui(fMain).eExit,     ui(fMain).eTension,
               ui(fMain).cbUnitTen, ui(fMain).eWeight,   ui(fMain).ComboBox1,
               ui(fMain).ComboBox2, ui(fMain).ComboBox3, ui(fMain).ComboBox4};
        moveFocus(order[(order.indexOf(target) + 1) % order.size()]);
    }
    if (key == Qt::Key_Delete && !(modifiers & ~Qt::KeypadModifier))
        model.deleteAfterCaret(field);
    if (key == Qt::Key_Delete && (modifiers & ~Qt::KeypadModifier) == Qt::ShiftModifier)
        model.cut(field);
    for (char32_t c : Model::typed(key, modifiers, text))
        model.type(field, c);
}

void tst_Monkey::act()
{
    static const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char16_t *text;
    } characters[] = {
        {Qt::Key_0, {}, u"0"},
        {Qt::Key_1, {}, u"1"},
        {Qt::Key_4, {}, u"4"},
        {Qt::Key_5, {}, u"5"},
        {Qt::Key_9, {}, u"9"},
        {Qt::Key_Minus, {}, u"-"},
        {Qt::Key_Plus, Qt::ShiftModifier, u"+"},
        {Qt::Key_Comma, {}, u","},
        {Qt::Key_Period, {}, u"."},
        {Qt::Key_E, {}, u"e"},
        {Qt::Key_E, Qt::ShiftModifier, u"E"},
        {Qt::Key_Space, {}, u" "},
        {Qt::Key_X, {}, u"x"},
        {Qt::Key_Dollar, Qt::ShiftModifier, u"$"},
        {Qt::Key_Period, Qt::KeypadModifier, u"."},
        {Qt::Key_Comma, Qt::KeypadModifier, u","}, // a German keypad's decimal key
        {Qt::Key_Adiaeresis, {}, u"ä"}, // German
        {Qt::Key_ssharp, {}, u"ß"},
        {Qt::Key_At, Qt::GroupSwitchModifier, u"@"}, // AltGr+Q, German
        {0x20AC, Qt::GroupSwitchModifier, u"€"},
        {Qt::Key_twosuperior, Qt::GroupSwitchModifier, u"²"},
        {Qt::Key_1, Qt::GroupSwitchModifier | Qt::ShiftModifier, u"1"}, // Persian
        {0x200C, Qt::ShiftModifier, u"\u200C"}, // Persian Shift+Space
        {0x44E, {}, u"ю"}, // Russian
        {Qt::Key_Eacute, {}, u"é"}, // French
        {0x6F5, {}, u"۵"}, // Persian five
        {0, {}, u"5-"}, // key texts of several characters, as a compose sequence gives them
        {0, {}, u"1a"},
        {0, {}, u",5"},
        {0, {}, u"e5"},
    };
    static const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char16_t *text;
    } withModifiers[] = {
        {Qt::Key_5, Qt::AltModifier, u"5"},
        {Qt::Key_A, Qt::AltModifier, u"a"},
        {Qt::Key_Minus, Qt::AltModifier, u"-"},
        {Qt::Key_Period, Qt::AltModifier, u"."},
        {Qt::Key_W, Qt::MetaModifier, u"w"},
        {Qt::Key_1, Qt::MetaModifier, u"1"},
        {Qt::Key_C, Qt::ControlModifier, u"\x03"},
        {Qt::Key_V, Qt::ControlModifier, u"\x16"},
        {Qt::Key_X, Qt::ControlModifier, u"\x18"},
        {Qt::Key_Z, Qt::ControlModifier, u"\x1A"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, u"\x1A"},
        {Qt::Key_Y, Qt::ControlModifier, u"\x19"},
        {Qt::Key_A, Qt::ControlModifier, u"\x01"},
        {Qt::Key_K, Qt::ControlModifier, u"\x0B"},
        {Qt::Key_U, Qt::ControlModifier, u"\x15"},
        {Qt::Key_H, Qt::ControlModifier, u"\b"},
        {Qt::Key_5, Qt::ControlModifier, u"\x1D"},
        {Qt::Key_Backspace, Qt::ControlModifier, u"\b"},
        {Qt::Key_Backspace, Qt::AltModifier, u"\b"},
        {Qt::Key_Delete, Qt::ControlModifier, u"\x7F"},
        {Qt::Key_Delete, Qt::ShiftModifier, u"\x7F"},
        {Qt::Key_Backspace, {}, u"\b"},
        {Qt::Key_Delete, {}, u"\x7F"},
        {Qt::Key_Escape, {}, u"\x1B"},
        {Qt::Key_Insert, Qt::ControlModifier, {}}, // copy
    };
    switch (random() % 20) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: {
        const auto &c = characters[random() % std::size(characters)];
        what = u"the key %1 with modifiers %2 and text '%3'"_s.arg(c.key)
                   .arg(int(c.modifiers))
                   .arg(QString::fromUtf16(c.text));
        typeKey(c.key, c.modifiers, QString::fromUtf16(c.text));
        break;
    }
    case 5:
    case 6: {
        const auto &c = withModifiers[random() % std::size(withModifiers)];
        what = u"the key %1 with modifiers %2"_s.arg(c.key).arg(int(c.modifiers));
        typeKey(c.key, c.modifiers, c.text ? QString::fromUtf16(c.text) : QString());
        break;
    }
    case 7:
        what = u"Enter"_s;
        typeKey(Qt::Key_Return, {}, u"\r"_s);
        break;
    case 8: { // Tab or Shift+Tab
        const bool back = random() % 2;
        what = back ? u"Shift+Tab"_s : u"Tab"_s;
        QTest::keyClick(focus, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        static const QList<QWidget *> order
            = {ui(fMain).eEntry,    ui(fMain).eExit,     ui(fMain).eTension,
               ui(fMain).cbUnitTen, ui(fMain).eWeight,   ui(fMain).ComboBox1,
               ui(fMain).ComboBox2, ui(fMain).ComboBox3, ui(fMain).ComboBox4};
        const qsizetype at = order.indexOf(focus);
        // From a result field, which Tab never reaches, Qt's focus chain decides.
        moveFocus(at < 0 ? QApplication::focusWidget()
                         : order[(at + (back ? order.size() - 1 : 1)) % order.size()]);
        break;
    }
    case 9: {
        static const int moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
        what = u"a caret move"_s;
        typeKey(moves[random() % 4], random() % 2 ? Qt::ShiftModifier : Qt::NoModifier, {});
        break;
    }
    case 10: { // a paste
        const QString clip = randomText();
        what = u"a paste of '%1'"_s.arg(clip.left(40));
        QApplication::clipboard()->setText(clip);
        const int field = fieldIndex(focus);
        if (field != noField) {
            model.takeCaretFrom(static_cast<QLineEdit *>(focus));
            model.paste(field, clip);
        }
        QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    }
    case 11:
    case 12: { // a scroll action
        static const QAbstractSlider::SliderAction actions[]
            = {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
               QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
               QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
        const int bar = int(random() % 2);
        const auto action = actions[random() % 6];
        what = u"scroll action %1 on bar %2"_s.arg(int(action)).arg(bar);
        (bar == Entry ? ui(fMain).sbEntry : ui(fMain).sbExit)->triggerAction(action);
        model.scroll(bar, action);
        break;
    }
    case 13: { // a thumb dragged with the mouse: the model follows the positions it set
        const int bar = int(random() % 2);
        ScrollBar *scrollBar = bar == Entry ? ui(fMain).sbEntry : ui(fMain).sbExit;
        what = u"a drag on bar %1"_s.arg(bar);
        QStyleOptionSlider option;
        option.initFrom(scrollBar);
        option.orientation = Qt::Horizontal;
        option.minimum = 0;
        option.maximum = 360;
        option.sliderPosition = option.sliderValue = scrollBar->value();
        option.pageStep = 15;
        option.singleStep = 1;
        const QPoint start = scrollBar->style()
                                 ->subControlRect(QStyle::CC_ScrollBar, &option,
                                                  QStyle::SC_ScrollBarSlider, scrollBar)
                                 .center();
        dragged[bar].clear();
        dragging = bar;
        QTest::mousePress(scrollBar, Qt::LeftButton, {}, start);
        QPoint at = start;
        for (int n = int(random() % 6); n >= 0; --n) {
            at.rx() += int(random() % 41) - 20;
            QTest::mouseMove(scrollBar, at);
        }
        QTest::mouseRelease(scrollBar, Qt::LeftButton, {}, at);
        dragging = noField;
        for (int value : std::as_const(dragged[bar]))
            model.handle([&] {
                model.position[bar] = value;
                model.changed(bar);
            });
        break;
    }
    case 14:
    case 15: { // a click into a control that takes the focus
        QWidget *targets[] = {ui(fMain).eEntry,  ui(fMain).eExit,  ui(fMain).eTension,
                              ui(fMain).eWeight, ui(fMain).eTotal, ui(fMain).cbUnitTen};
        QWidget *target = targets[random() % std::size(targets)];
        what = u"a click on "_s + target->objectName();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
        moveFocus(target);
        break;
    }
    case 16: { // the menus from the keyboard, closed without a choice
        what = u"a menu from the keyboard"_s;
        switch (random() % 3) {
        case 0: QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier); break;
        case 1: QTest::keyClick(focus, Qt::Key_H, Qt::AltModifier); break;
        default: QTest::keyClick(focus, Qt::Key_Alt, Qt::AltModifier); break;
        }
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        if (QApplication::focusWidget() == ui(fMain).MainMenu1)
            QTest::keyClick(ui(fMain).MainMenu1, Qt::Key_Escape);
        break;
    }
    case 17: { // the Help menu with the mouse, closed again
        what = u"the Help menu with the mouse"_s;
        const QRect help = ui(fMain).MainMenu1->actionGeometry(ui(fMain).Help1->menuAction());
        QTest::mouseClick(ui(fMain).MainMenu1, Qt::LeftButton, {}, help.center());
        if (QWidget *popup = QApplication::activePopupWidget()) // a click beside it closes it
            QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(popup->width() + 50, 5));
        break;
    }
    case 18: { // the mouse wheel turned over a unit box, as the window system delivers it
        QComboBox *const unitBoxes[]
            = {ui(fMain).cbUnitTen, ui(fMain).ComboBox1, ui(fMain).ComboBox2, ui(fMain).ComboBox3,
               ui(fMain).ComboBox4};
        QComboBox *box = unitBoxes[random() % std::size(unitBoxes)];
        what = u"the wheel over "_s + box->objectName();
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, random() % 2 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(box, &wheel);
        break;
    }
    default: { // a Help window chosen from the keyboard, closed with Enter
        const int item = int(random() % 3);
        what = u"Help window %1"_s.arg(item);
        QWidget *const windows[] = {dlgAngExp, dlgAbout, dlgTerms};
        const Qt::Key keys[] = {Qt::Key_E, Qt::Key_A, Qt::Key_T};
        QTest::keyClick(focus, Qt::Key_H, Qt::AltModifier);
        if (QWidget *popup = QApplication::activePopupWidget()) {
            closeWhenShown(windows[item]);
            QTest::keyClick(popup, keys[item]);
        }
        break;
    }
    }
    // A unit box's list opened by a key or a click is closed again.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    qDeleteAll(closers);
    closers.clear();
    // The window system's answers; with no window manager on this platform the test gives
    // the main window back its activation once a popup or a Help window has gone.
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != fMain) {
        fMain->activateWindow();
        QCoreApplication::processEvents();
    }
}

QString tst_Monkey::check() const
{
    const QLineEdit *fields[11]
        = {ui(fMain).eEntry,    ui(fMain).eExit,       ui(fMain).eTension, ui(fMain).eWeight,
           ui(fMain).eVertical, ui(fMain).eHorizontal, ui(fMain).eTotal,   ui(fMain).eVerSens,
           ui(fMain).eHorSens,  ui(fMain).eTotSens,    ui(fMain).eCalFac};
    for (int i = 0; i < 11; ++i) {
        const QString &expected = i < 4 ? model.text[i] : model.result[i - 4];
        if (fields[i]->text() != expected)
            return u"%1 holds '%2', the model '%3'"_s.arg(
                fields[i]->objectName(), fields[i]->text().left(60), expected.left(60));
    }
    if (ui(fMain).sbEntry->value() != model.position[Entry]
        || ui(fMain).sbExit->value() != model.position[Exit])
        return u"the scroll bars stand at %1 and %2, the model's at %3 and %4"_s.arg(
            QString::number(ui(fMain).sbEntry->value()), QString::number(ui(fMain).sbExit->value()),
            QString::number(model.position[Entry]), QString::number(model.position[Exit]));
    if (boxes != model.boxes)
        return u"the error boxes %1, the model's %2"_s.arg(boxes.join(u" | "_s).left(200),
                                                           model.boxes.join(u" | "_s).left(200));
    if (QApplication::focusWidget() != focus)
        return u"the focus is on %1, the model's on %2"_s.arg(
            QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"nothing"_s,
            focus->objectName());
    if (ui(fMain).iDraw->picture()
        != expected::roller(1, pixels(model.lines[0]), pixels(model.lines[1])))
        return u"the picture is not the roller with the model's web lines"_s;
    return {};
}

void tst_Monkey::randomWalk()
{
    const quint64 seed = qEnvironmentVariableIsSet("WTC_MONKEY_SEED")
        ? qEnvironmentVariable("WTC_MONKEY_SEED").toULongLong()
        : 20261216;
    const int events = qEnvironmentVariableIsSet("WTC_MONKEY_EVENTS")
        ? qEnvironmentVariableIntValue("WTC_MONKEY_EVENTS")
        : 5000;
    random.seed(seed);
    qInfo("seed %llu, %d events", seed, events);
    QString problem = check();
    QVERIFY2(problem.isEmpty(), qPrintable(u"at start-up: "_s + problem));
    int shown = 0;
    for (int n = 1; n <= events; ++n) {
        boxes.clear();
        model.boxes.clear();
        act();
        shown += int(boxes.size());
        problem = check();
        QVERIFY2(
            problem.isEmpty(),
            qPrintable(u"after event %1 of seed %2, %3: %4"_s.arg(n).arg(seed).arg(what, problem)));
    }
    qInfo("%d error boxes, as the model expected them", shown);
}

QTEST_MAIN(tst_Monkey)
#include "tst_monkey.moc"
