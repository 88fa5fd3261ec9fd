#pragma once

#include "QuillmoorTerminal/emulator/Cell.h"

#include <string_view>
#include <vector>

namespace qm {

/// One row of cells. It stores them only as far as it has been written; the rest are default blanks. No operation
/// leaves half a wide character behind. Ranges do not include their end.
struct Line {
    std::vector<Cell> cells;
    /// The text goes on in the next line.
    bool wrapped = false;

    int size() const { return int(cells.size()); }
    /// A default blank outside the stored cells, on either side.
    Cell at(int column) const { return column >= 0 && column < size() ? cells[column] : Cell(); }
    /// The number of cells up to the last one that is not blank.
    int textLength() const;

    /// Keeps the memory for the next use.
    void clear()
    {
        cells.clear();
        wrapped = false;
    }

    /// The cells of the range, for the caller to fill.
    Cell* overwrite(int from, int to)
    {
        separateAt(from);
        separateAt(to);
        if (to > size())
            extendTo(to);
        return cells.data() + from;
    }

    /// Adds a cell for each character behind the stored ones. Output mostly lands there, and growing the storage
    /// through overwrite() would first blank the cells that are written at once.
    void appendAscii(std::string_view text, uint32_t style);
    void erase(int from, int to, Cell blank);
    /// Moves the cells of the range to the right; those that pass its end are lost.
    void shiftRight(int from, int to, int count, Cell blank);
    void shiftLeft(int from, int to, int count, Cell blank);
    void copy(const Line& source, int from, int to);
    void truncate(int length);

private:
    /// Blanks a wide character that lies across the left edge of this column.
    void separateAt(int column)
    {
        if (column < size() && cells[column].part == Cell::WideTail)
            cells[column - 1] = cells[column] = Cell{.style = cells[column].style};
    }

    void extendTo(int length);
    void reserveFor(int length)
    {
        if (length > int(cells.capacity()))
            grow(length);
    }
    void grow(int length);
};

} // namespace qm
