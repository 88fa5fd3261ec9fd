#pragma once

#include <QImage>

class QWidget;

namespace qm::selftest {

/// The window as it paints itself, with its alpha channel, and with the menu that is open over it.
QImage pictureOf(QWidget& window);

/// The rendered pixel at a point of the window; invalid outside it.
QColor pixelAt(QWidget& window, QPointF point);

/// The alpha of the rendered window `dx` right of the control's left edge, halfway down it; -1 without such a pixel.
/// A fraction of a point reaches into a hairline also when a point has several pixels.
double alpha(const QString& identifier, double dx);

} // namespace qm::selftest
