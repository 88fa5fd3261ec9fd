#pragma once

#include <compare>
#include <cstdint>

namespace qm {

/// A line keeps its number while it scrolls off the screen and through the scrollback.
using LineNumber = int64_t;

/// A cell of a Grid.
struct Position {
    LineNumber line = 0;
    int column = 0;

    // NOLINTNEXTLINE(modernize-use-nullptr): a false alarm on the generated "< 0"
    auto operator<=>(const Position&) const = default;
};

/// The cells from `begin` up to, but without, `end`, in reading order.
struct CellRange {
    Position begin;
    Position end;

    bool isEmpty() const { return begin >= end; }
    bool contains(Position position) const { return begin <= position && position < end; }
    bool operator==(const CellRange&) const = default;
};

} // namespace qm
