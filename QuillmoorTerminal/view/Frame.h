#pragma once

#include "QuillmoorTerminal/emulator/Cell.h"
#include "QuillmoorTerminal/emulator/Position.h"
#include "QuillmoorTerminal/emulator/Style.h"

#include <QRgb>
#include <QStringList>

#include <vector>

namespace qm {

class Emulator;
class Search;
class Selection;

/// A cell with everything decided that its look depends on.
struct FrameCell {
    /// A filled block is a matter of colours and needs no entry here.
    enum class Cursor : uint8_t { None, Underline, Bar, Outline };

    /// 0 for nothing to draw. From Cell::firstCluster on, an entry of the row's clusters.
    char32_t code = 0;
    QRgb foreground = 0;
    /// Transparent where the view's own background shows.
    QRgb background = 0;
    /// The colour of the cursor if there is one, else of the underline.
    QRgb accent = 0;
    /// The cells that the character covers.
    uint8_t width = 1;
    uint8_t attributes = 0;
    Underline underline = Underline::None;
    Cursor cursor = Cursor::None;

    bool operator==(const FrameCell&) const = default;
};

struct FrameRow {
    std::vector<FrameCell> cells;
    QStringList clusters;

    bool operator==(const FrameRow&) const = default;
};

/// One picture of the terminal. It owns all it needs, so the emulator may run on while it is painted, and comparing two
/// of them tells which rows have changed.
struct Frame {
    std::vector<FrameRow> rows;
    bool hasBlinkingParts = false;
};

/// What the view adds to the emulator's screen.
struct FrameOverlay {
    LineNumber top = 0;
    const Selection* selection = nullptr;
    QRgb selectionColor = 0;
    const Search* search = nullptr;
    CellRange link;
    /// What an input method is composing.
    QString preedit;
    bool hasFocus = false;
    bool isBlinkedOff = false;
};

/// Fills the frame, reusing its memory.
void composeFrame(const Emulator& emulator, const FrameOverlay& overlay, Frame& frame);

} // namespace qm
