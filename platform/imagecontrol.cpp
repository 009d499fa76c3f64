#include "platform/imagecontrol.h"

#include "platform/boundary.h"

#include <QPaintEvent>
#include <QPainter>

ImageControl::ImageControl(QWidget *parent)
    : QWidget(parent)
{
}

ImageControl::~ImageControl() = default;

Canvas &ImageControl::canvas()
{
    return m_canvas ? *m_canvas : renewCanvas();
}

Canvas &ImageControl::renewCanvas()
{
    m_canvas = std::make_unique<Canvas>(size(), logicalDpiY(), devicePixelRatioF());
    m_canvas->setChangeHandler([this](const QRect &area) { update(area); });
    update();
    return *m_canvas;
}

void ImageControl::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_scaledPicture = QImage();
    update();
}

const QImage &ImageControl::picture() const
{
    return m_canvas ? m_canvas->image() : m_picture;
}

const QImage &ImageControl::pictureAt(qreal density)
{
    if (m_picture.isNull() || density == m_picture.devicePixelRatio())
        return m_picture;
    if (m_scaledPicture.isNull() || m_scaledPicture.devicePixelRatio() != density) {
        const QSize pixels = (QSizeF(m_picture.deviceIndependentSize()) * density).toSize();
        m_scaledPicture = m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledPicture.setDevicePixelRatio(density);
    }
    return m_scaledPicture;
}

void ImageControl::paintEvent(QPaintEvent *)
{
    const qreal density = devicePixelRatioF();
    if (m_canvas && m_canvas->devicePixelRatio() != density && m_onDensityChange)
        boundary::run(m_onDensityChange);
    // The painter keeps to the area that needs painting.
    QPainter painter(this);
    if (m_canvas && m_canvas->paintKept(painter))
        return;
    const QImage &shown = m_canvas ? m_canvas->image() : pictureAt(density);
    if (shown.isNull())
        return;
    // The whole bitmap, whose device pixels meet the screen's one to one.
    painter.drawImage(QPoint(), shown);
}
