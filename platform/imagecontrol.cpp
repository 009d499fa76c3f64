#include "platform/imagecontrol.h"

#include <QPaintEvent>
#include <QPainter>

ImageControl::ImageControl(QWidget *parent)
    : QWidget(parent)
{
}

ImageControl::~ImageControl() = default;

Canvas &ImageControl::canvas()
{
    if (!m_canvas) {
        m_canvas = std::make_unique<Canvas>(size(), logicalDpiY());
        m_canvas->setChangeHandler([this](const QRect &area) { update(area); });
        update();
    }
    return *m_canvas;
}

void ImageControl::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

const QImage &ImageControl::picture() const
{
    return m_canvas ? m_canvas->image() : m_picture;
}

void ImageControl::paintEvent(QPaintEvent *event)
{
    const QImage &shown = picture();
    if (shown.isNull())
        return;
    QPainter painter(this);
    const QRect area = event->rect().intersected(shown.rect());
    painter.drawImage(area.topLeft(), shown, area);
}
