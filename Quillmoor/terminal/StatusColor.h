#pragma once

#include <QColor>

namespace qm {

struct TerminalColors;

/// The contrast ratio of two opaque colours as the web's accessibility guidelines define it, from 1 to 21.
double contrastRatio(const QColor& first, const QColor& second);

/// The grey of the session's own status lines: the palette's bright black where that can be read against the
/// background, else the nearest mix of it with the foreground, or with black or white, that can (a contrast of 4.5 to
/// 1). Several themes give bright black the colour of their background.
QColor statusLineColor(const TerminalColors& colors);

} // namespace qm
