#pragma once

#include "QuillmoorTerminal/emulator/Parser.h"
#include "QuillmoorTerminal/emulator/Style.h"

namespace qm {

/// Changes the style as "select graphic rendition" (ESC [ … m) asks.
void applyRendition(const ControlSequence& sequence, Style& style);

} // namespace qm
