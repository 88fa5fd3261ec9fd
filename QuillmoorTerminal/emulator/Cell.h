#pragma once

#include <cstdint>
#include <type_traits>

namespace qm {

/// One place on the screen, in eight bytes. All zeros, as Cell() and Cell{} give it, is a blank in the default style.
/// It has no initialisers of its own, so that lines of cells grow by setting memory to zero and copy as plain bytes.
struct Cell {
    /// A wide character takes two cells; the second has no code of its own.
    enum Part : uint32_t { Whole, WideHead, WideTail };

    /// Codes from here on number a character with its combining marks in the CellTables.
    static constexpr char32_t firstCluster = 0x110000;

    /// 0 where nothing has been written.
    uint32_t code : 30;
    Part part : 2;
    uint32_t style;

    bool isBlank() const { return part == Whole && (code == 0 || code == ' '); }
    bool operator==(const Cell&) const = default;
};

static_assert(sizeof(Cell) == 8 && std::is_trivial_v<Cell>);

} // namespace qm
