/*
 * Interprets the mode word of a folder entry and sorts entries for a listing.
 */
#include "QuillmoorSSH/files/FileEntry.h"

#include "QuillmoorPlatform/base/Text.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>

namespace qm {

FileEntry::Kind FileEntry::kindOfMode(quint32 mode)
{
    // For example, 0100644 masked with S_IFMT leaves 0100000, a regular file.
    switch (mode & S_IFMT) {
    case S_IFREG: return Kind::file;
    case S_IFDIR: return Kind::directory;
    case S_IFLNK: return Kind::symlink;
    default: return Kind::other;
    }
}

bool FileEntry::isSpecial() const
{
    // Some servers tell no file types at all.
    return kind == Kind::other && (mode.value_or(0) & S_IFMT) != 0;
}

std::optional<quint32> FileEntry::permissions() const
{
    // Keeps the set-user-ID, set-group-ID and sticky bits along with the nine usual ones: 0104755
    // gives 04755.
    return mode ? std::optional(*mode & 07777) : std::nullopt;
}

QString FileEntry::permissionString() const
{
    if (!mode)
        return {};
    QString text = kind == Kind::directory ? "drwxrwxrwx" : kind == Kind::symlink ? "lrwxrwxrwx" : "-rwxrwxrwx";
    // Bit 0 tests 0400 and belongs to position 1, after the type letter. A folder with 0750 keeps
    // "rwx", loses the "w" of the group and everything of the others: "drwxr-x---".
    for (int bit = 0; bit < 9; ++bit) {
        if (!(*mode & (0400 >> bit)))
            text[bit + 1] = '-';
    }
    return text;
}

void sortInListingOrder(std::vector<FileEntry>& entries)
{
    // Collating each name once is several times faster than collating in every comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const FileEntry& entry : entries)
        keys.push_back(naturalOrder().sortKey(entry.displayName()));

    // Indices are sorted in place of the entries, so that entries and keys stay matched while the
    // comparison reads both.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (entries[a].isDirectoryLike() != entries[b].isDirectoryLike())
            return entries[a].isDirectoryLike();
        return keys[a] < keys[b];
    });

    std::vector<FileEntry> sorted;
    sorted.reserve(entries.size());
    // Moving starts only after the sort, whose comparisons still read the entries; each index
    // occurs once, so no entry is moved twice.
    for (const std::size_t index : order)
        sorted.push_back(std::move(entries[index]));
    entries = std::move(sorted);
}

} // namespace qm
