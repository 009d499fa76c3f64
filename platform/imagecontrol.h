#pragma once

#include "platform/canvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

// An image control: shows a fixed picture or the bitmap of its canvas, unscaled at its top-left
// corner. The canvas is made on first use, at the control's own size, and lives as long as the
// control; every change on it repaints just the area it touched.
class ImageControl final : public QWidget
{
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);
    ~ImageControl() override;

    Canvas &canvas();
    bool hasCanvas() const { return m_canvas != nullptr; }

    void setPicture(const QImage &picture);
    const QImage &picture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Canvas> m_canvas;
    QImage m_picture;
};
