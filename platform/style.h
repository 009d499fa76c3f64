#pragma once

#include <QProxyStyle>

// The application's style: the platform's, with these changes.
// - A group box's caption sits on the frame's top line, which runs at half the caption's height,
//   as the windows' layouts were designed for (the platform's frame starts below the caption).
// - Group box frames and boxed frames lie on whole device pixels at every pixel density.
// - The list of a drop-down box with an "itemHeight" property has items of that many pixels at
//   96 dots per inch, in proportion at other densities.
// - While the menu bar has the keyboard, its current menu is drawn as chosen.
// - The menu bar's overflow chevron is read when first drawn, without asking every image-format
//   plugin.
class ProgramStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
