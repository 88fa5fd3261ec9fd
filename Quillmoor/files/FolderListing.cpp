/*
 * Sorts a folder's entries once and afterwards answers sorting and filtering requests with lists
 * of indexes, leaving the entries where they are. The constructor also builds the path lookup and
 * the rank of each entry's kind, both of which refer to positions in the sorted entries.
 * arranged() filters first, then orders folders and files separately.
 */
#include "Quillmoor/files/FolderListing.h"

#include "Quillmoor/files/FileTexts.h"
#include "QuillmoorPlatform/base/Text.h"

#include <algorithm>
#include <limits>
#include <span>

namespace qm {

namespace {

/// Equal keys keep the order of their indexes.
template <typename KeyOf>
void sortBy(std::span<int> indexes, KeyOf keyOf)
{
    // Keys are computed once per index instead of in every comparison.
    std::vector<std::pair<decltype(keyOf(0)), int>> keyed;
    keyed.reserve(indexes.size());
    for (const int index : indexes)
        keyed.emplace_back(keyOf(index), index);
    std::stable_sort(keyed.data(), keyed.data() + keyed.size(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ranges::transform(keyed, indexes.begin(), [](const auto& item) { return item.second; });
}

} // namespace

FolderListing::FolderListing(std::vector<FileEntry> entries) : m_entries(std::move(entries))
{
    // Must come first: the lookup and the kind ranks below store positions in this order.
    sortInListingOrder(m_entries);
    m_indexes.reserve(size());
    for (int index = 0; index < size(); ++index)
        m_indexes.insert(at(index).path, index);
    rankKinds();
}

// Replaces kind texts by numbers, so that sorting by kind needs no text comparison. Files of kinds
// "pdf" and "txt" alone would get the ranks 0 and 1.
void FolderListing::rankKinds()
{
    QHash<QString, std::vector<int>> byKind;
    for (int index = 0; index < size(); ++index)
        byKind[FileTexts::kind(at(index))].push_back(index);
    QStringList kinds = byKind.keys();
    std::sort(kinds.begin(), kinds.end(), std::cref(naturalOrder()));

    m_kindRanks.resize(m_entries.size());
    for (int rank = 0; rank < kinds.size(); ++rank) {
        for (const int index : byKind[kinds[rank]])
            m_kindRanks[index] = rank;
    }
}

std::optional<int> FolderListing::indexOf(const QByteArray& path) const
{
    const auto found = m_indexes.find(path);
    return found != m_indexes.end() ? std::optional(*found) : std::nullopt;
}

std::vector<int> FolderListing::filtered(const QString& filter, bool showHidden) const
{
    // Blanks around the filter are dropped, so a filter of blanks alone shows the same entries as
    // an empty one.
    const QString needle = searchForm(trimmedBlanks(filter));
    std::vector<int> indexes;
    indexes.reserve(m_entries.size());
    for (int index = 0; const FileEntry& entry : m_entries) {
        if ((showHidden || !entry.isHidden()) && (needle.isEmpty() || searchForm(entry.displayName()).contains(needle)))
            indexes.push_back(index);
        // Counts skipped entries too, since the result holds positions in m_entries, not in the
        // result.
        ++index;
    }
    return indexes;
}

std::vector<int> FolderListing::arranged(const Arrangement& arrangement) const
{
    std::vector<int> indexes = filtered(arrangement.filter, arrangement.showHidden);
    // The binary search relies on folders standing before files, which filtering does not change.
    const auto files = std::ranges::partition_point(indexes, [this](int index) { return at(index).isDirectoryLike(); });

    // Entries without a date sort as older than all dated ones, so they come first when ascending.
    constexpr Date distantPast{std::numeric_limits<double>::lowest()};
    for (const std::span<int> group : {std::span(indexes.begin(), files), std::span(files, indexes.end())}) {
        switch (arrangement.sortKey) {
        // The filtered indexes are already in name order.
        case SortKey::name: break;
        case SortKey::modified:
            sortBy(group, [&](int index) { return at(index).modified.value_or(distantPast).seconds; });
            break;
        case SortKey::size: sortBy(group, [this](int index) { return at(index).size; }); break;
        case SortKey::kind: sortBy(group, [this](int index) { return m_kindRanks[index]; }); break;
        }
        // Reversing within the group keeps folders on top. Entries with equal keys turn round as
        // well: files a and b of the same size appear as b, a when descending.
        if (!arrangement.ascending)
            std::ranges::reverse(group);
    }
    return indexes;
}

QString searchForm(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace qm
