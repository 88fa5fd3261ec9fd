#pragma once

#include <QPixmap>

namespace qm {

/// The small card that follows the pointer during a drag, for a screen of the given pixel ratio.
QPixmap dragPreview(const QString& symbol, const QString& text, double scale);

} // namespace qm
