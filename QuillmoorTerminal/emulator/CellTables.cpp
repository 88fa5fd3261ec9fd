#include "QuillmoorTerminal/emulator/CellTables.h"

#include "QuillmoorTerminal/emulator/Grid.h"

#include <QHashFunctions>

#include <array>
#include <bit>

namespace qm {
namespace {

constexpr size_t longestCluster = 12;

} // namespace

size_t CellTables::StyleHash::operator()(const Style& style) const noexcept
{
    // Seeded, so that a server cannot choose colours that all collide.
    static const size_t seed = QHashSeed::globalSeed();
    const auto words = std::bit_cast<std::array<quint64, 2>>(style);
    return qHash(words[0], qHash(words[1], seed));
}

uint32_t CellTables::styleId(const Style& style)
{
    constexpr quint64 golden = 0x9E3779B97F4A7C15;
    const auto words = std::bit_cast<std::array<quint64, 2>>(style);
    auto& [recent, id] = m_recentStyles[((words[0] ^ words[1] * golden) * golden) >> 58];
    if (recent != style) {
        recent = style;
        id = m_styles.intern(style);
    }
    return id;
}

char32_t CellTables::combine(char32_t code, char32_t mark)
{
    const std::u32string cluster =
        code >= Cell::firstCluster ? m_clusters[code - Cell::firstCluster] : std::u32string(1, code ? code : U' ');
    const uint32_t id = cluster.size() < longestCluster ? m_clusters.intern(cluster + mark) : 0;
    return id ? Cell::firstCluster + id : code;
}

void CellTables::appendText(Cell cell, QString& text) const
{
    if (cell.part == Cell::WideTail)
        return;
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

void CellTables::sweep(std::initializer_list<const Grid*> grids, uint16_t openLink)
{
    std::vector<bool> styles(m_styles.size());
    std::vector<bool> clusters(m_clusters.size());
    std::vector<bool> links(m_links.size());
    links[openLink] = true;
    for (const Grid* grid : grids) {
        for (LineNumber number = grid->firstLine(); number < grid->endLine(); ++number) {
            for (const Cell cell : grid->line(number).cells) {
                if (cell.code >= Cell::firstCluster)
                    clusters[cell.code - Cell::firstCluster] = true;
                if (!styles[cell.style])
                    styles[cell.style] = links[style(cell).link] = true;
            }
        }
    }
    m_styles.sweep(styles);
    m_recentStyles.fill({});
    m_clusters.sweep(clusters);
    m_links.sweep(links);
}

} // namespace qm
