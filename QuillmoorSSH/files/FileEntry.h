#pragma once

#include "QuillmoorPlatform/base/Date.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

/// One entry of a folder, on any backend. Its path is its identity. For a link, size, date and mode are the link's own.
struct FileEntry {
    enum class Kind { file, directory, symlink, other };

    QByteArray name;
    QByteArray path;
    Kind kind = Kind::other;
    bool linksToDirectory = false;
    quint64 size = 0;
    std::optional<Date> modified;
    /// The whole mode word, with the bits of the file type.
    std::optional<quint32> mode;

    static Kind kindOfMode(quint32 mode);

    /// The name for showing; bytes that are not UTF-8 become U+FFFD.
    QString displayName() const { return QString::fromUtf8(name); }
    bool isHidden() const { return name.startsWith('.'); }
    /// A folder, or a link to one.
    bool isDirectoryLike() const { return kind == Kind::directory || (kind == Kind::symlink && linksToDirectory); }
    /// Known to be a pipe, a socket or a device, which must not be opened.
    bool isSpecial() const;
    std::optional<quint32> permissions() const;
    /// Such as "drwxr-xr-x"; empty without a mode.
    QString permissionString() const;

    bool operator==(const FileEntry&) const = default;
};

/// Folders first, then by name in natural order; entries that compare equal keep their order.
void sortInListingOrder(std::vector<FileEntry>& entries);

} // namespace qm
