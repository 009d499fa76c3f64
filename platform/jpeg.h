#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG picture with libjpeg; raises Exception when the data is not one.
QImage decodeJpeg(const QByteArray &data);

// The maker's logo that all windows show: decoded once, shared by all.
const QImage &logoPicture();
