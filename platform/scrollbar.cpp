#include "platform/scrollbar.h"

#include "platform/boundary.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace {
void (*moveTeller)(QWidget *bar) = nullptr;
} // namespace

void ScrollBar::setMoveTeller(void (*teller)(QWidget *bar))
{
    moveTeller = teller;
}

ScrollBar::ScrollBar(QWidget *parent)
    : QScrollBar(parent)
{
    connect(this, &QAbstractSlider::actionTriggered, this, &ScrollBar::actionTriggered);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (m_onChange)
            boundary::run(m_onChange);
    });
}

void ScrollBar::setPosition(int position)
{
    // The slider keeps the position within its range itself.
    qtCall([&] { setValue(position); });
}

void ScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    announceMove();
}

void ScrollBar::announceMove()
{
    if (m_untoldFrom < 0)
        return;
    const bool moved = m_untoldFrom != value();
    m_untoldFrom = -1;
    if (moved && moveTeller)
        moveTeller(this);
}

void ScrollBar::actionTriggered(int action)
{
    if (action != SliderNoAction && m_untoldFrom < 0) {
        m_untoldFrom = value();
        // A move without a button held (the wheel) is told once its handling is over.
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            QTimer::singleShot(0, this, [self = QPointer<ScrollBar>(this)] {
                if (self)
                    boundary::run([&] { self->announceMove(); });
            });
        }
    }
    if (!m_onScroll)
        return;
    ScrollCode code;
    switch (action) {
    case SliderSingleStepSub: code = ScrollCode::LineUp; break;
    case SliderSingleStepAdd: code = ScrollCode::LineDown; break;
    case SliderPageStepSub: code = ScrollCode::PageUp; break;
    case SliderPageStepAdd: code = ScrollCode::PageDown; break;
    case SliderToMinimum: code = ScrollCode::Top; break;
    case SliderToMaximum: code = ScrollCode::Bottom; break;
    case SliderMove: code = ScrollCode::Track; break;
    default: return;
    }
    // Qt has put the proposed position, already within the range, in sliderPosition(); the
    // value follows it once this returns.
    int position = sliderPosition();
    if (boundary::run([&] { m_onScroll(code, position); }) && position != sliderPosition())
        setSliderPosition(position);
}
