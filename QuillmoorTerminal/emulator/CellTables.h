#pragma once

#include "QuillmoorTerminal/emulator/Cell.h"
#include "QuillmoorTerminal/emulator/Pool.h"
#include "QuillmoorTerminal/emulator/Style.h"

#include <QString>

#include <array>
#include <string>

namespace qm {

class Grid;

/// What cells refer to by number: styles, characters with combining marks, and the addresses of links.
class CellTables {
public:
    uint32_t styleId(const Style& style);
    const Style& style(Cell cell) const { return m_styles[cell.style]; }

    uint16_t linkId(const std::string& address) { return m_links.intern(address); }
    QString link(uint16_t id) const { return QString::fromStdString(m_links[id]); }

    /// The code of the character with one more mark; the same code when it can take no more.
    char32_t combine(char32_t code, char32_t mark);
    /// Appends a blank for an unwritten cell and nothing for the second half of a wide character.
    void appendText(Cell cell, QString& text) const;

    bool wantsSweep() const;
    /// A table has turned an entry away, and a sweep may now make room.
    bool isStarved() const;
    /// Forgets what no cell of the grids uses, apart from the given link. So that new output always finds room, the
    /// scrollback is kept, from its newest line back, only while what it uses fills at most three quarters of each
    /// table: gives the number of the primary grid's oldest lines that have to go, whose entries are forgotten too.
    int sweep(const Grid& primary, const Grid& alternate, uint16_t openLink);

private:
    /// Seeded, so that a program cannot choose styles or texts that all land on one place of a table.
    struct Hash {
        size_t operator()(const Style& style) const noexcept;
        size_t operator()(const std::u32string& cluster) const noexcept;
        size_t operator()(const std::string& address) const noexcept;
    };

    Pool<Style, Hash> m_styles{1 << 20};
    /// The styles asked for last, in slots by a cheap hash. Coloured output switches among a few hundred styles all
    /// the time, and each switch would otherwise cost a lookup in the pool.
    std::array<std::pair<Style, uint32_t>, 512> m_recentStyles{};
    Pool<std::u32string, Hash> m_clusters{1 << 18};
    Pool<std::string, Hash> m_links{1 << 15};
};

} // namespace qm
