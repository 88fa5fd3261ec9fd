#pragma once

#include <QColor>

#include <array>

namespace qm {

/// The colours of a terminal view.
struct TerminalColors {
    QColor foreground{0xD7, 0xDC, 0xE2};
    QColor background{0x15, 0x19, 0x26};
    QColor cursor{0x5A, 0xC8, 0xFA};
    /// The background of selected text.
    QColor selection{0x2E, 0x3A, 0x4F};
    /// Black, red, green, yellow, blue, magenta, cyan and white, then their bright forms.
    std::array<QColor, 16> ansi{0x1C2230, 0xF2626B, 0x6BD68A, 0xF5C25C, 0x5A9CF8, 0xC792EA, 0x4FD1D9, 0xC9D1D9,
                                0x4B5568, 0xFF7A82, 0x8AE6A4, 0xFFD47A, 0x7DB3FF, 0xD7A8F5, 0x76E3EA, 0xFFFFFF};
};

} // namespace qm
