#include "platform/errorbox.h"

#include "core/messages.h"
#include "platform/boundary.h"
#include "platform/dialogframe.h"
#include "platform/fonts.h"
#include "platform/modality.h"
#include "platform/text.h"
#include "platform/typeahead.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

std::function<void(const ErrorBoxContent &)> presenter;

// Qt's text layout wraps one long paragraph in far more than linear time (minutes for the
// megabyte a field can hold), so a message longer than this is broken into its lines here, at
// word boundaries where it can and anywhere where it must, and shown a line to a block.
constexpr qsizetype longMessage = 4096;

// Where each line of the text starts when it is broken to a width; a line break in the text
// ends a line too (and is not part of the next).
QList<qsizetype> lineStarts(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    QList<qsizetype> starts{0};
    std::vector<qreal> advances(0x10000, -1); // the width of each character, once looked up
    const auto advance = [&](qsizetype i) {
        const QChar c = text[i];
        if (c.isSurrogate())
            return c.isHighSurrogate() ? metrics.horizontalAdvance(text.mid(i, 2)) : 0.0;
        qreal &known = advances[c.unicode()];
        if (known < 0)
            known = metrics.horizontalAdvance(c);
        return known;
    };
    qsizetype start = 0, space = -1;
    qreal used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            starts << i + 1;
            start = i + 1, space = -1, used = 0;
            continue;
        }
        const qreal w = advance(i);
        if (used + w > width && i > start && !text[i].isLowSurrogate()) {
            // After the last blank of the line where there is one, else right here.
            const qsizetype next = space >= start ? space + 1 : i;
            starts << next;
            start = next, space = -1, used = 0;
            for (qsizetype j = start; j < i; ++j)
                used += advance(j);
        }
        if (text[i] == u' ')
            space = i;
        used += w;
    }
    return starts;
}

// Laid out as the platform's message box is (the icon at the top left, the text beside it, the
// button row below), but its text wraps anywhere where a word is longer than the line, and a
// text taller than the screen scrolls.
class ErrorBoxWindow final : public QDialog
{
public:
    // `near` is the window whose screen the box appears on.
    ErrorBoxWindow(const ErrorBoxContent &content, QWidget *near)
        : m_near(near)
    {
        setObjectName(QStringLiteral("errorBox"));
        // Also when it reports a failure while the windows are being built.
        if (platformFont() != QApplication::font())
            setFont(platformFont());
        // A title and a close box, no minimise or maximise box where the desktop heeds it; where
        // the box draws its frame itself, a title and no box at all.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint);
        addDialogFrame(this);
        setWindowTitle(content.caption);
        setWindowModality(Qt::ApplicationModal);

        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()
                            ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                            .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
        icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

        m_message = new QTextEdit(this);
        m_message->setObjectName(QStringLiteral("message"));
        m_message->setFrameShape(QFrame::NoFrame);
        m_message->setFocusPolicy(Qt::NoFocus);
        m_message->setReadOnly(true);
        m_message->setTextInteractionFlags(Qt::TextInteractionFlags(
            style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
        m_message->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_message->viewport()->setAutoFillBackground(false);
        QPalette palette = m_message->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
        m_message->setPalette(palette);
        m_message->document()->setDocumentMargin(0);
        m_text = content.text;
        // What a reader says with the caption as the box opens.
        setAccessibleDescription(m_text);
        m_message->setPlainText(m_text.size() > longMessage ? QString() : m_text);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
        buttons->setCenterButtons(
            style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
        QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        m_ok = buttons->button(QDialogButtonBox::Ok);

        auto *grid = new QGridLayout(this);
        grid->addWidget(icon, 0, 0, Qt::AlignTop);
        grid->addItem(new QSpacerItem(7, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
        grid->addWidget(m_message, 0, 2, Qt::AlignVCenter);
        grid->addWidget(buttons, 1, 0, 1, 3);
        grid->setSizeConstraint(QLayout::SetFixedSize);

        // What surrounds the text: the icon, the margins and spacings, the button row.
        const QMargins margins = grid->contentsMargins();
        const int besideText = margins.left() + margins.right() + icon->sizeHint().width() + 7
            + 2 * std::max(0, grid->horizontalSpacing());
        const int aroundText = margins.top() + margins.bottom() + buttons->sizeHint().height()
            + std::max(0, grid->verticalSpacing());
        fitMessage(content.caption, besideText, aroundText);
        // A reader reads the message, not the lines the view breaks a long one into.
        m_message->setProperty(shownTextProperty, m_text);
        m_message->setProperty(lineStartsProperty, QVariant::fromValue(m_starts));
        m_ok->setFocus(Qt::OtherFocusReason);
    }

    // Ok, Enter, Escape or the close box: the window the box is near has the keyboard before
    // the box goes.
    void done(int result) override
    {
        passKeyboardOn(this, m_near);
        QDialog::done(result);
    }

    // In the middle of the screen it was made to fit: tied to the main window, the platform would
    // centre it over that, and a tall box would run off the screen.
    void centreOnItsScreen()
    {
        const QWidget *near = m_near;
        const QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        adjustSize();
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QDialog::changeEvent(event);
        keepModalWindowShown(this, event);
    }

    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            const QTextCursor selection = m_message->textCursor();
            const qsizetype from = messageIndex(selection.selectionStart());
            const qsizetype to = messageIndex(selection.selectionEnd());
            QGuiApplication::clipboard()->setText(from == to ? m_text
                                                             : m_text.mid(from, to - from));
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    // The text's width and height within the screen the box appears on.
    void fitMessage(const QString &caption, int besideText, int aroundText)
    {
        const QWidget *near = m_near;
        const QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        const bool broken = m_text.size() > longMessage;

        // Laid out apart, as the text view lays it out at the width it is given.
        QTextDocument measure;
        measure.setDefaultFont(m_message->font());
        measure.setDocumentMargin(0);
        measure.setDefaultTextOption(m_message->document()->defaultTextOption());
        measure.setPlainText(broken ? QString() : m_text);
        measure.setTextWidth(-1);
        // A long message is wider than any box.
        const int natural = broken ? available.width() : int(std::ceil(measure.size().width()));

        // At most half the screen, or 500 pixels, as the platform's box wraps; and at least
        // what the window manager needs for the title with its icon and buttons.
        const int widest = std::max(1, available.width() - besideText - 40);
        int width = std::min({natural, std::min(available.width() / 2, 500), widest});
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        const int forTitle = title.horizontalAdvance(caption) + 6 * title.height() - besideText;
        width = std::clamp(std::max(width, forTitle), 1, widest);

        if (broken) {
            // Two pixels to spare for what the shaping of a line adds to its characters' widths.
            m_starts = lineStarts(m_text, QFontMetricsF(m_message->font()), width - 2);
            QStringList lines;
            for (qsizetype i = 0; i < m_starts.size(); ++i) {
                const qsizetype end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_text.size();
                QString line = m_text.mid(m_starts[i], end - m_starts[i]);
                if (line.endsWith(u'\n'))
                    line.chop(1);
                lines << line;
            }
            QTextOption option = m_message->document()->defaultTextOption();
            option.setWrapMode(QTextOption::NoWrap);
            m_message->document()->setDefaultTextOption(option);
            measure.setDefaultTextOption(option);
            const QString text = lines.join(u'\n');
            m_message->setPlainText(text);
            measure.setPlainText(text);
        }
        measure.setTextWidth(width);
        const int height = int(std::ceil(measure.size().height()));
        // Room above and below the box for the window manager's title bar and a panel.
        const int tallest
            = std::max(3 * m_message->fontMetrics().height(), available.height() - aroundText - 80);
        if (height <= tallest) {
            m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_message->setFixedSize(width, std::max(height, 1));
        } else {
            m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            m_message->setFixedSize(width + bar, tallest);
        }
    }

    // The message's index of a position in the text view, which holds a long message broken
    // into lines of a block each.
    qsizetype messageIndex(int position) const
    {
        if (m_starts.isEmpty())
            return position;
        const QTextBlock block = m_message->document()->findBlock(position);
        const qsizetype start = m_starts.value(block.blockNumber(), m_text.size());
        return std::min(start + (position - block.position()), m_text.size());
    }

    QPointer<QWidget> m_near;
    QString m_text;
    QList<qsizetype> m_starts; // where each line of a broken message starts in it
    QTextEdit *m_message = nullptr;
    QPushButton *m_ok = nullptr;
};

void showRealBox(const ErrorBoxContent &content, QWidget *near)
{
    ErrorBoxWindow box(content, near);
    // Hidden, the box ends its display; one minimised on Wayland is shown again at once.
    bool again = false;
    remapWhenMinimised(&box, [&] {
        again = true;
        box.hide();
    });
    runModalLoop([&] {
        do {
            again = false;
            makeTransientForMainWindow(&box);
            box.centreOnItsScreen();
            box.exec();
        } while (again);
    });
}

} // namespace

void showErrorBox(const QString &caption, const QString &message, QWidget *window)
{
    const FocusToReturnTo before(window);
    const ErrorBoxContent content{caption, fromUtf16(withFullStop(textView(message)))};
    if (presenter)
        presenter(content);
    else
        showRealBox(content, window);
    before.giveBack();
}

void setErrorBoxPresenter(std::function<void(const ErrorBoxContent &)> p)
{
    presenter = std::move(p);
}
