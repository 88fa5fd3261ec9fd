#include "QuillmoorTerminal/emulator/Line.h"

#include <algorithm>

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

void Line::extendTo(int length)
{
    // Doubling would leave the scrollback half empty, and growing cell by cell would allocate all the time.
    constexpr int step = 32;
    cells.reserve((length + step - 1) / step * step);
    cells.resize(length);
}

} // namespace qm
