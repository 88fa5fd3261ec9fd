#pragma once

#include "QuillmoorTerminal/emulator/Position.h"

#include <QString>

#include <optional>
#include <vector>

// Reading the cells of a screen and its scrollback as text. Positions outside of them are safe.

namespace qm {

class Screen;

struct Link {
    QString address;
    CellRange range;

    bool operator==(const Link&) const = default;
};

/// The rows of the screen without trailing blanks, joined by line feeds; empty rows at the end are left out.
QString screenText(const Screen& screen);

/// Wrapped lines are joined; the others lose their trailing blanks and end in a line feed.
QString textIn(const Screen& screen, CellRange range);
/// The rectangle that has the two positions as opposite corners, line by line.
QString textInBlock(const Screen& screen, Position corner, Position opposite);

/// The word, path or address around the position, also across wrapped lines.
CellRange wordAt(const Screen& screen, Position position);
/// The line with all that it is wrapped from and into.
CellRange paragraphAt(const Screen& screen, Position position);

/// A link that the program has marked, or else a web address in the text.
std::optional<Link> linkAt(const Screen& screen, Position position);

/// Every occurrence, oldest first.
std::vector<CellRange> findAll(const Screen& screen, const QString& needle, Qt::CaseSensitivity sensitivity);

} // namespace qm
