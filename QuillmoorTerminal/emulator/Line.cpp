#include "QuillmoorTerminal/emulator/Line.h"

#include <algorithm>
#include <cstddef>

namespace qm {

int Line::textLength() const
{
    int length = size();
    while (length > 0 && cells[length - 1].isBlank())
        --length;
    return length;
}

void Line::erase(int from, int to, Cell blank)
{
    if (to >= size() && blank == Cell())
        truncate(from);
    else if (from < to)
        std::fill_n(overwrite(from, to), to - from, blank);
}

void Line::shiftRight(int from, int to, int count, Cell blank)
{
    count = std::min(count, to - from);
    separateAt(to - count);
    Cell* first = overwrite(from, to);
    std::shift_right(first, first + (to - from), count);
    std::fill_n(first, count, blank);
}

void Line::shiftLeft(int from, int to, int count, Cell blank)
{
    count = std::min(count, to - from);
    separateAt(from + count);
    Cell* first = overwrite(from, to);
    std::fill_n(std::shift_left(first, first + (to - from), count), count, blank);
}

void Line::copy(const Line& source, int from, int to)
{
    Cell* first = overwrite(from, to);
    Cell* last = first + (to - from - 1);
    for (int column = from; column < to; ++column)
        first[column - from] = source.at(column);
    if (first->part == Cell::WideTail)
        *first = Cell{.style = first->style};
    if (last->part == Cell::WideHead)
        *last = Cell{.style = last->style};
}

void Line::truncate(int length)
{
    separateAt(length);
    cells.resize(std::min(length, size()));
}

void Line::appendAscii(std::string_view text, uint32_t style)
{
    reserveFor(size() + int(text.size()));
    // Built aside and copied in as a block: appending cell by cell checks the capacity at every one. The room is
    // raw bytes, since an array of cells would first set each one to a blank.
    constexpr size_t room = 128;
    alignas(Cell) std::byte storage[room * sizeof(Cell)];
    Cell* const built = reinterpret_cast<Cell*>(storage);
    while (!text.empty()) {
        const std::string_view part = text.substr(0, room);
        std::ranges::transform(part, built, [style](unsigned char ascii) { return Cell{ascii, Cell::Whole, style}; });
        cells.insert(cells.end(), built, built + part.size());
        text.remove_prefix(part.size());
    }
}

void Line::extendTo(int length)
{
    reserveFor(length);
    cells.resize(length);
}

void Line::reserveFor(int length)
{
    // Doubling would leave the scrollback half empty, and growing cell by cell would allocate all the time.
    constexpr int step = 32;
    if (length > int(cells.capacity()))
        cells.reserve((length + step - 1) / step * step);
}

} // namespace qm
