#pragma once

#include "QuillmoorTerminal/emulator/Line.h"
#include "QuillmoorTerminal/emulator/Position.h"

#include <span>

namespace qm {

/// The lines, numbered from `first`, joined where they were wrapped and broken again at the new width. Each mark is
/// moved to where its cell ends up, and keeps the blanks before it, as a cursor does. A line mark keeps nothing: behind
/// the text it goes to the last line of its paragraph.
std::vector<Line> rewrapped(std::vector<Line> lines, LineNumber first, int columns, std::span<Position* const> marks,
                            std::span<Position* const> lineMarks = {});

} // namespace qm
