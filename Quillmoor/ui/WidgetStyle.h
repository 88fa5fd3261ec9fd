/*
 * Declares a style that keeps no state of its own: the const overrides answer from their
 * arguments, and whatever they do not handle goes to the base style. Size, rectangle and drawing
 * overrides share margins and have to be changed together.
 */
#pragma once

#include <QProxyStyle>

namespace qm {

/// The look of Qt's own widgets, in our screens and in its file and colour dialogs alike.
class WidgetStyle : public QProxyStyle {
public:
    WidgetStyle();

    using QProxyStyle::polish;
    // Sets up popups and combo boxes after the base style has had its turn. The using-declaration
    // keeps the overloads for palette and application callable.
    void polish(QWidget* widget) override;
    QPalette standardPalette() const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* result) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

protected:
    // Reached only for the popups on which polish installed it; it never holds an event back.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qm
