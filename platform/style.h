#pragma once

#include <QProxyStyle>

// The application's style with one change: the menu bar's overflow button draws its chevron
// itself. The style's own chevron is a picture file, and reading it goes through Qt's image
// readers, which load every image-format plugin; that cost fell on start-up, for a button that
// only appears when a menu bar is too narrow for its menus.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
