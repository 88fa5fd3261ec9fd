/*
 * Declares the painters for the controls and the measures they share. They work from the style
 * option alone, except where the widget is needed to tell a button's role or a menu's destructive
 * action.
 */
#pragma once

#include <QStyleOption>

class QPainter;

/// How WidgetStyle paints each kind of control.
namespace qm::StyleParts {

inline constexpr int controlHeight = 28;
inline constexpr int controlRadius = 7;
inline constexpr int popupRadius = 8;
inline constexpr int buttonIconGap = 6;

// The widget may be null, which gives the normal role. This and paintButtonLabel() each dim a
// disabled button, so the painter's opacity has to be restored between the two.
void paintButton(QPainter& painter, const QStyleOption& option, const QWidget* widget);
void paintButtonLabel(QPainter& painter, const QStyleOptionButton& option, const QWidget* widget);
void paintToolButton(QPainter& painter, const QStyleOption& option);
void paintField(QPainter& painter, const QStyleOption& option);
void paintCheckBox(QPainter& painter, const QStyleOption& option);
void paintRadioButton(QPainter& painter, const QStyleOption& option);
void paintComboBox(QPainter& painter, const QStyleOptionComboBox& option);
// The rectangles are those of the two step buttons, in the painter's coordinates like the option's
// own.
void paintSpinBox(QPainter& painter, const QStyleOptionSpinBox& option, const QRect& up, const QRect& down);
void paintScrollBar(QPainter& painter, const QStyleOptionSlider& option, const QRect& handle);
void paintSlider(QPainter& painter, const QStyleOptionSlider& option, const QRect& handle);
void paintProgress(QPainter& painter, const QStyleOptionProgressBar& option);
void paintHeaderSection(QPainter& painter, const QStyleOption& option);
void paintItemBackground(QPainter& painter, const QStyleOptionViewItem& option);
void paintArrow(QPainter& painter, const QStyleOption& option, const QString& symbol);

// Its width has to fit the indent and title limit that paintMenuItem() uses.
QSize menuItemSize(const QStyleOptionMenuItem& option);
void paintMenuItem(QPainter& painter, const QStyleOptionMenuItem& option, const QWidget* widget);

} // namespace qm::StyleParts
