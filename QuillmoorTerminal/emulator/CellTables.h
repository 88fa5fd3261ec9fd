#pragma once

#include "QuillmoorTerminal/emulator/Cell.h"
#include "QuillmoorTerminal/emulator/Pool.h"
#include "QuillmoorTerminal/emulator/Style.h"

#include <QString>

#include <array>
#include <string>

namespace qm {

class Grid;
struct Line;

/// What cells refer to by number: styles, characters with combining marks, and the addresses of links.
class CellTables {
public:
    uint32_t styleId(const Style& style);
    const Style& style(Cell cell) const { return m_styles[cell.style]; }

    /// The number of a style that the cells about to be written take. Once the pool is large, a style that is not among
    /// those asked for last gets a draft number, which is looked up in the pool only when the drafts are settled, a
    /// batch at a time: in a pool of a million styles each look-up waits for memory, and those of a batch then wait
    /// together. The caller writes a draft number once, says where with wrote(), and settles the drafts before it moves
    /// or copies cells.
    uint32_t penStyleId(const Style& style);
    /// Whether the number is the draft that penStyleId() gave last, which the caller is not to keep.
    bool isDraft(uint32_t id) const { return m_draftCount && m_drafts[m_draftCount - 1].draft.id == id; }
    void wrote(Line& line, int from, int to, uint32_t id)
    {
        if (isDraft(id))
            m_drafts[m_draftCount - 1].cells = {&line, uint16_t(from), uint16_t(to)};
    }
    /// Looks the drafts up, and where a style turns out to have a number already, writes that into their cells.
    void settleStyles()
    {
        if (m_draftCount)
            settleDrafts();
    }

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

    /// Where a draft number was written.
    struct DraftCells {
        Line* line = nullptr;
        uint16_t from = 0;
        uint16_t to = 0;
    };
    struct DraftStyle {
        Pool<Style, Hash>::Draft draft;
        uint16_t recent = 0;
        DraftCells cells;
    };
    /// Marks a draft in the recent styles.
    static constexpr uint32_t draftBit = 1u << 31;

    std::pair<Style, uint32_t>& recentSlot(const Style& style);
    /// Whether the slot holds the style, whose number it then holds settled.
    bool remembers(std::pair<Style, uint32_t>& slot, const Style& style)
    {
        if (slot.first != style)
            return false;
        // A draft is written once, and the number may be written anywhere now: the drafts are settled first, and with
        // them the slot.
        if (slot.second & draftBit)
            settleDrafts();
        return true;
    }
    uint32_t intern(const Style& style, std::pair<Style, uint32_t>& slot);
    void settleDrafts();

    Pool<Style, Hash> m_styles{1 << 20};
    /// The styles asked for last, in slots by a cheap hash. Coloured output switches among a few hundred styles all
    /// the time, and each switch would otherwise cost a lookup in the pool.
    std::array<std::pair<Style, uint32_t>, 512> m_recentStyles{};
    std::array<DraftStyle, 16> m_drafts{};
    int m_draftCount = 0;
    Pool<std::u32string, Hash> m_clusters{1 << 18};
    Pool<std::string, Hash> m_links{1 << 15};
};

} // namespace qm
