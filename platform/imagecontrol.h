#pragma once

#include "platform/canvas.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

// An image control: shows a fixed picture or the bitmap of its canvas at its top-left corner.
// The canvas is made on first use, at the control's own size and the pixel density of its
// screen, and lives as long as the control; every change on it repaints just the area it
// touched. A fixed picture is shown unscaled at a density of 1 and scaled smoothly elsewhere.
class ImageControl final : public QWidget
{
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);
    ~ImageControl() override;

    Canvas &canvas();
    // A new white canvas at the control's present density, in place of the old one.
    Canvas &renewCanvas();

    // Runs, inside the handler boundary, when the control is about to be painted at another
    // density than its canvas was made for (its window came to another screen): it is to renew
    // the canvas and draw the picture on it again.
    void setOnDensityChange(std::function<void()> handler)
    {
        m_onDensityChange = std::move(handler);
    }

    void setPicture(const QImage &picture);
    // The picture the control shows: its canvas's bitmap, or else the fixed picture. The program
    // only draws; the suites read the drawn pixels back by it, without making a canvas.
    const QImage &picture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &pictureAt(qreal density);

    std::unique_ptr<Canvas> m_canvas;
    QImage m_picture;
    QImage m_scaledPicture;
    std::function<void()> m_onDensityChange;
};
