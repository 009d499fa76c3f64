#include "platform/scrollbar.h"

#include "platform/boundary.h"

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

void ScrollBar::actionTriggered(int action)
{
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
