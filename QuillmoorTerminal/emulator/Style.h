#pragma once

#include <cstddef>
#include <cstdint>

namespace qm {

/// A colour as a program names it: the default one, an entry of the palette, or 0xRRGGBB.
struct CellColor {
    enum Kind : uint32_t { Default, Indexed, Direct };

    uint32_t value : 24 = 0;
    Kind kind : 8 = Default;

    bool operator==(const CellColor&) const = default;
};

enum class Underline : uint8_t { None, Single, Double, Curly, Dotted, Dashed };

/// How a character looks. Cells hold only its number in the CellTables.
struct Style {
    enum Attribute : uint8_t {
        Bold = 1 << 0,
        Italic = 1 << 1,
        Faint = 1 << 2,
        Blink = 1 << 3,
        Inverse = 1 << 4,
        Invisible = 1 << 5,
        Strikeout = 1 << 6,
        Overline = 1 << 7,
    };

    CellColor foreground;
    CellColor background;
    CellColor underlineColor;
    uint8_t attributes = 0;
    Underline underline = Underline::None;
    /// The number of the link's address in the CellTables; 0 for none.
    uint16_t link = 0;

    bool operator==(const Style&) const = default;
};

} // namespace qm
