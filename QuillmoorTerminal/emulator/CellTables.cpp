/*
 * Gives numbers to the styles, combined characters and link addresses that cells refer to, and
 * forgets unused ones in a sweep. A style is first sought among the recent ones and then in the
 * pool; in a large pool, penStyleId() hands out draft numbers instead, which settleDrafts()
 * resolves in batches and corrects in the cells. A sweep settles the drafts, marks what the lines
 * of both grids use, and lets the pools drop the rest.
 */
#include "QuillmoorTerminal/emulator/CellTables.h"

#include "QuillmoorTerminal/emulator/Grid.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <tuple>

namespace qm {
namespace {

constexpr size_t longestCluster = 12;

/// Whether a table that holds this many entries has a quarter of its numbers free.
bool leavesRoom(size_t count, uint32_t capacity)
{
    // With a capacity of 32768, 24575 entries leave room and 24576 do not.
    return count < capacity - capacity / 4;
}

} // namespace

size_t CellTables::Hash::operator()(const Style& style) const noexcept
{
    static const size_t seed = QHashSeed::globalSeed();
    // bit_cast compiles only while Style has exactly 16 bytes. Padding in it would let equal
    // styles hash differently.
    const auto words = std::bit_cast<std::array<quint64, 2>>(style);
    return qHash(words[0], qHash(words[1], seed));
}

size_t CellTables::Hash::operator()(const std::u32string& cluster) const noexcept
{
    return qHashBits(cluster.data(), cluster.size() * sizeof(char32_t), QHashSeed::globalSeed());
}

size_t CellTables::Hash::operator()(const std::string& address) const noexcept
{
    return qHashBits(address.data(), address.size(), QHashSeed::globalSeed());
}

std::pair<Style, uint32_t>& CellTables::recentSlot(const Style& style)
{
    constexpr quint64 golden = 0x9E3779B97F4A7C15;
    // 512 slots give 9 bits, so the shift by 55 keeps the top nine bits of the product, 0 to 511.
    // The number of slots has to stay a power of two.
    constexpr int slotBits = std::countr_zero(std::tuple_size_v<decltype(m_recentStyles)>);
    const auto words = std::bit_cast<std::array<quint64, 2>>(style);
    return m_recentStyles[((words[0] ^ words[1] * golden) * golden) >> (64 - slotBits)];
}

uint32_t CellTables::styleId(const Style& style)
{
    auto& slot = recentSlot(style);
    // remembers() may settle the drafts and thereby change slot.second, so the number is read only
    // after it.
    return remembers(slot, style) ? slot.second : intern(style, slot);
}

uint32_t CellTables::intern(const Style& style, std::pair<Style, uint32_t>& slot)
{
    // A style that a full pool turned away is not remembered, so that it is asked for again after the next sweep.
    const uint32_t found = m_styles.intern(style);
    if (found)
        slot = {style, found};
    return found;
}

uint32_t CellTables::penStyleId(const Style& style)
{
    auto& slot = recentSlot(style);
    if (remembers(slot, style))
        return slot.second;
    // In a small pool, which the caches hold, a look-up costs less than a draft.
    if (!m_styles.isLarge())
        return intern(style, slot);
    // Makes room before the next draft is taken, as m_drafts holds one batch of 16.
    if (m_draftCount == int(m_drafts.size()))
        settleDrafts();
    const auto draft = m_styles.draft(style);
    if (draft.id) {
        // The cells stay empty until wrote() names them; a draft that was never written has no
        // line to correct.
        m_drafts[m_draftCount++] = {draft, uint16_t(&slot - m_recentStyles.data()), {}};
        slot = {style, draft.id | draftBit};
    }
    return draft.id;
}

void CellTables::settleDrafts()
{
    for (const DraftStyle& draft : std::span(m_drafts).first(m_draftCount)) {
        const uint32_t id = m_styles.settle(draft.draft);
        // Another style may have taken the slot since, so it gets the settled number only if it
        // still holds this very draft.
        if (uint32_t& recent = m_recentStyles[draft.recent].second; recent == (draft.draft.id | draftBit))
            recent = id;
        // If draft 900 turns out to be style 40, the cells of the noted range that still say 900
        // get 40. Cells overwritten since then keep their number, and a line that has become
        // shorter is read only to its end.
        if (const auto [line, from, to] = draft.cells; line && id != draft.draft.id) {
            for (int column = from; column < std::min<int>(to, line->size()); ++column) {
                if (line->cells[column].style == draft.draft.id)
                    line->cells[column].style = id;
            }
        }
    }
    m_draftCount = 0;
}

char32_t CellTables::combine(char32_t code, char32_t mark)
{
    const std::u32string cluster =
        code >= Cell::firstCluster ? m_clusters[code - Cell::firstCluster] : std::u32string(1, code ? code : U' ');
    // A character takes at most 11 marks, 12 codes in all. The shorter cluster keeps its entry,
    // since other cells may use it.
    const uint32_t id = cluster.size() < longestCluster ? m_clusters.intern(cluster + mark) : 0;
    return id ? Cell::firstCluster + id : code;
}

void CellTables::appendText(Cell cell, QString& text) const
{
    if (cell.part == Cell::WideTail)
        return;
    // Tested first, because these codes lie beyond Unicode and are no characters themselves.
    if (cell.code >= Cell::firstCluster)
        text += QString::fromStdU32String(m_clusters[cell.code - Cell::firstCluster]);
    else if (QChar::requiresSurrogates(cell.code))
        text += QStringView(QChar::fromUcs4(cell.code));
    else
        text += QChar(char16_t(cell.code ? cell.code : ' '));
}

bool CellTables::wantsSweep() const
{
    return m_styles.wantsSweep() || m_clusters.wantsSweep() || m_links.wantsSweep();
}

bool CellTables::isStarved() const
{
    return m_styles.isStarved() || m_clusters.isStarved() || m_links.isStarved();
}

int CellTables::sweep(const Grid& primary, const Grid& alternate, uint16_t openLink)
{
    // Settling changes numbers in cells, so it has to precede the marking, which goes by those
    // numbers.
    settleStyles();
    std::vector<bool> styles(m_styles.size());
    std::vector<bool> clusters(m_clusters.size());
    std::vector<bool> links(m_links.size());
    // Marked and counted in advance, because the open link may not be in any cell yet.
    links[openLink] = true;
    size_t styleCount = 0;
    size_t clusterCount = 0;
    size_t linkCount = 1;
    // The link of each style is a read at a random place. Unless there could be too many links, they are marked from
    // the styles in order afterwards.
    const bool countsLinks = !leavesRoom(m_links.count(), m_links.capacity());
    const auto mark = [&](const Line& line) {
        for (const Cell cell : line.cells) {
            if (cell.code >= Cell::firstCluster && !clusters[cell.code - Cell::firstCluster]) {
                clusters[cell.code - Cell::firstCluster] = true;
                ++clusterCount;
            }
            if (styles[cell.style])
                continue;
            styles[cell.style] = true;
            ++styleCount;
            if (countsLinks && !links[style(cell).link]) {
                links[style(cell).link] = true;
                ++linkCount;
            }
        }
    };
    const auto isRoomy = [&] {
        return leavesRoom(styleCount, m_styles.capacity()) && leavesRoom(clusterCount, m_clusters.capacity()) &&
               leavesRoom(linkCount, m_links.capacity());
    };
    for (LineNumber number = alternate.firstLine(); number < alternate.endLine(); ++number)
        mark(alternate.line(number));
    // The screen's rows keep whatever they use; then the scrollback, from the newest line back.
    LineNumber kept = primary.endLine();
    while (kept > primary.firstLine() && (kept > primary.screenTop() || isRoomy()))
        mark(primary.line(--kept));
    // Reads the styles' links, so it has to run before the style pool is swept.
    for (uint32_t id = 0; !countsLinks && id < styles.size(); ++id)
        links[m_styles[id].link] = links[m_styles[id].link] || styles[id];

    m_styles.sweep(styles);
    // The slots may name styles just forgotten. An emptied slot pairs the default style with 0,
    // its number in a cell.
    m_recentStyles.fill({});
    m_clusters.sweep(clusters);
    m_links.sweep(links);
    return int(kept - primary.firstLine());
}

} // namespace qm
