#pragma once

#include "QuillmoorTerminal/emulator/Emulator.h"
#include "QuillmoorTerminal/emulator/ScreenText.h"

namespace qm::test {

/// An emulator that is read as text, with "|" between the lines.
struct Terminal {
    Emulator emulator;

    Terminal(int columns, int rows, QByteArrayView output = {}) : emulator(columns, rows) { emulator.feed(output); }

    const Screen& screen() const { return emulator.screen(); }
    QString text() const { return screenText(screen()).replace('\n', '|'); }

    /// With the scrollback, and with wrapped lines joined.
    QString allText() const
    {
        const CellRange all{{screen().grid().firstLine(), 0}, {screen().grid().endLine(), 0}};
        return textIn(screen(), all).trimmed().replace('\n', '|');
    }

    Position at(int row, int column) const { return {screen().grid().screenTop() + row, column}; }

    Style styleAt(int row, int column) const
    {
        return screen().tables().style(screen().grid().line(at(row, column).line).at(column));
    }
};

} // namespace qm::test
