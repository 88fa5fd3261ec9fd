#pragma once

#include <cstdint>

namespace qm {

/// The cells that a character takes: 0 for a combining mark, 2 for a wide character. It agrees with the C library, by
/// which the programs on the other side count.
int cellWidth(char32_t code);

/// What a program may put in the place of ASCII.
enum class Charset : uint8_t { Ascii, British, LineDrawing };

char32_t translate(char ascii, Charset charset);

} // namespace qm
