#pragma once

#include <QColor>
#include <QRectF>

class QFont;
class QPainter;
class QWidget;

namespace qm {

/// Fills a rectangle with round corners.
void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color);

/// Outlines a rectangle with round corners, inside its edge.
void strokeRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width = 1);

/// Paints one line of text from the left, shortened to fit, and gives its width.
int paintLine(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color);

/// Outlines the widget while it has the focus and the user is moving that with the keyboard.
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, double radius);

/// The whole background of a frameless window whose corners are cut by roundWindowCorners.
void paintFloatingPanel(QPainter& painter, const QRect& rect, double radius, const QColor& color);

/// Cuts the corners off a window at its present size. Unlike transparency this needs no compositor.
void roundWindowCorners(QWidget& window, double radius);

/// Gives a widget an opaque background.
void setBackground(QWidget* widget, const QColor& color);

/// The opacity of a control that is disabled.
inline constexpr double disabledOpacity = 0.4;

} // namespace qm
