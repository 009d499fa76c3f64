#pragma once

// Helpers that several suites share.

#include "core/roller.h"
#include "platform/canvas.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

// The roller picture with two web lines, drawn on a new white bitmap: what the main window's
// diagram must equal after any number of updates in place.
inline QImage freshRoller(const WebLine &entry, const WebLine &exit)
{
    Canvas canvas(QSize(598, 544));
    canvas.setPenWidth(RollerGeometry::penWidth);
    canvas.ellipse(RollerGeometry::left, RollerGeometry::top, RollerGeometry::right,
                   RollerGeometry::bottom);
    for (const WebLine &line : {entry, exit}) {
        canvas.moveTo(int(line.x1), int(line.y1));
        canvas.lineTo(int(line.x2), int(line.y2));
    }
    return canvas.image();
}

// Where a part of a scroll bar (its thumb, an arrow) is, in the bar's own coordinates.
inline QRect scrollBarPart(const QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->sliderPosition();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}
