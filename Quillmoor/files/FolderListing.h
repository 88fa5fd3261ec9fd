#pragma once

#include "QuillmoorSSH/files/FileEntry.h"

#include <QHash>

namespace qm {

/// The entries of one folder, prepared so that sorting and filtering them takes no noticeable time. Preparing a large
/// folder does, and belongs on the thread that listed it.
class FolderListing {
public:
    enum class SortKey { name, modified, size, kind };

    struct Arrangement {
        SortKey sortKey = SortKey::name;
        bool ascending = true;
        QString filter;
        bool showHidden = true;
    };

    FolderListing() = default;
    explicit FolderListing(std::vector<FileEntry> entries);

    int size() const { return int(m_entries.size()); }
    const FileEntry& at(int index) const { return m_entries[index]; }
    std::optional<int> indexOf(const QByteArray& path) const;

    /// The indexes of the entries to show, in order. Folders come first in either direction.
    std::vector<int> arranged(const Arrangement& arrangement) const;

private:
    void rankKinds();
    std::vector<int> filtered(const QString& filter, bool showHidden) const;

    /// Folders first, then by name; every other order falls back on this one.
    std::vector<FileEntry> m_entries;
    std::vector<int> m_kindRanks;
    QHash<QByteArray, int> m_indexes;
};

/// A name or a typed text in the form in which the two are compared: case and the spelling of accents do not count.
QString searchForm(const QString& text);

} // namespace qm
