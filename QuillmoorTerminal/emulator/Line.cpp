#include "QuillmoorTerminal/emulator/Line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm {
namespace {

/// Writes a cell of the style for each character, as the eight bytes of a Cell: the code in the low half, the style
/// in the high one. Sixteen or eight characters go at a time where the processor allows, since this is where most
/// output goes.
void buildCells(std::string_view text, uint32_t style, std::byte* out)
{
    static_assert(std::endian::native == std::endian::little);
    size_t at = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i styles = _mm_set1_epi32(int(style));
    for (; text.size() - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i halves[2] = {_mm_unpacklo_epi8(bytes, zero), _mm_unpackhi_epi8(bytes, zero)};
        auto* cells = reinterpret_cast<__m128i*>(out + at * sizeof(Cell));
        for (const __m128i half : halves) {
            for (const __m128i codes : {_mm_unpacklo_epi16(half, zero), _mm_unpackhi_epi16(half, zero)}) {
                _mm_storeu_si128(cells++, _mm_unpacklo_epi32(codes, styles));
                _mm_storeu_si128(cells++, _mm_unpackhi_epi32(codes, styles));
            }
        }
    }
    if (text.size() - at >= 8) {
        const auto* bytes = reinterpret_cast<const __m128i*>(text.data() + at);
        const __m128i half = _mm_unpacklo_epi8(_mm_loadl_epi64(bytes), zero);
        auto* cells = reinterpret_cast<__m128i*>(out + at * sizeof(Cell));
        for (const __m128i codes : {_mm_unpacklo_epi16(half, zero), _mm_unpackhi_epi16(half, zero)}) {
            _mm_storeu_si128(cells++, _mm_unpacklo_epi32(codes, styles));
            _mm_storeu_si128(cells++, _mm_unpackhi_epi32(codes, styles));
        }
        at += 8;
    }
#endif
    const uint64_t high = uint64_t(style) << 32;
    for (; at < text.size(); ++at) {
        const uint64_t cell = high | static_cast<unsigned char>(text[at]);
        std::memcpy(out + at * sizeof(Cell), &cell, sizeof(Cell));
    }
}

} // namespace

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
    // Built aside and copied in as a block: growing the vector first would set every cell to a blank, and appending
    // cell by cell checks the capacity at every one.
    constexpr size_t room = 128;
    std::array<Cell, room> built;
    while (!text.empty()) {
        const std::string_view part = text.substr(0, room);
        buildCells(part, style, reinterpret_cast<std::byte*>(built.data()));
        cells.insert(cells.end(), built.data(), built.data() + part.size());
        text.remove_prefix(part.size());
    }
}

void Line::extendTo(int length)
{
    reserveFor(length);
    cells.resize(length);
}

void Line::grow(int length)
{
    // Doubling would leave the scrollback half empty, and growing cell by cell would allocate all the time.
    constexpr int step = 32;
    cells.reserve((length + step - 1) / step * step);
}

} // namespace qm
