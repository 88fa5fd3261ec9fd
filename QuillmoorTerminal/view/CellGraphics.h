#pragma once

#include <QImage>

// Box drawing, blocks, braille and prompt arrows have to meet their neighbours exactly, which glyphs of a font do only
// at some sizes. They are drawn to fit the cell instead.

namespace qm {

bool isCellGraphic(char32_t code);

/// Sizes are in device pixels; `stroke` is the width of a light line.
QImage drawCellGraphic(char32_t code, QSize cell, int stroke, QColor color);

} // namespace qm
