#pragma once

#include <cstdint>

namespace qm {

/// One place on the screen, in eight bytes. All zeros is a blank in the default style.
struct Cell {
    /// A wide character takes two cells; the second has no code of its own.
    enum Part : uint32_t { Whole, WideHead, WideTail };

    /// Codes from here on number a character with its combining marks in the CellTables.
    static constexpr char32_t firstCluster = 0x110000;

    /// 0 where nothing has been written.
    uint32_t code : 30 = 0;
    Part part : 2 = Whole;
    uint32_t style = 0;

    bool isBlank() const { return part == Whole && (code == 0 || code == ' '); }
    bool operator==(const Cell&) const = default;
};

static_assert(sizeof(Cell) == 8);

} // namespace qm
