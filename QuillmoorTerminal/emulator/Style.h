#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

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

    /// As sixteen bytes, which is quicker than field by field; a Style has no padding.
    bool operator==(const Style& other) const
    {
        using Words = std::array<uint64_t, 2>;
        const auto [a0, a1] = std::bit_cast<Words>(*this);
        const auto [b0, b1] = std::bit_cast<Words>(other);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
};

static_assert(std::has_unique_object_representations_v<Style>);

} // namespace qm
