#pragma once

#include "QuillmoorSSH/files/FileBackend.h"
#include "QuillmoorSSH/files/Leftover.h"

namespace qm {

/// A short-lived entry with a unique name. Whoever sees it is looking at the marked folder, by whatever route: a link,
/// a mount, SFTP to this machine, or one server under two names. Paths cannot tell that.
class FolderMarker {
public:
    /// A folder in which nothing can be created stays unmarked. The marker is noted in `drafts` while it may be there.
    FolderMarker(FileBackend& backend, const QByteArray& folder, Drafts& drafts);
    ~FolderMarker();
    Q_DISABLE_COPY_MOVE(FolderMarker)

    bool is(const FileEntry& entry) const { return entry.name == m_name; }
    bool isSeenIn(FileBackend& backend, const QByteArray& folder) const;

private:
    FileBackend& m_backend;
    Drafts& m_drafts;
    QByteArray m_path;
    QByteArray m_name;
};

} // namespace qm
