/*
 * Walks folder trees by recursion over FileBackend::list(), to delete them or to show each entry
 * to a visitor. Both ways check the depth before listing a folder, which bounds the recursion.
 */
#include "QuillmoorSSH/files/FileOps.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/files/TransferRecords.h"

namespace qm::FileOps {

void remove(const FileEntry& entry, FileBackend& backend, const std::stop_token& stop)
{
    // A link to a folder has the kind symlink and ends here, so its target's contents are left
    // alone.
    if (entry.kind != FileEntry::Kind::directory)
        return backend.removeFile(entry.path);
    checkDepth(entry.path);
    for (const FileEntry& child : backend.list(entry.path)) {
        TransferCancelled::throwIfRequested(stop);
        remove(child, backend, stop);
    }
    // Comes last because a backend removes only empty folders.
    backend.removeDirectory(entry.path);
}

void walk(const QByteArray& folder, FileBackend& backend, const std::stop_token& stop,
          const std::function<void(const FileEntry&)>& visit)
{
    TransferCancelled::throwIfRequested(stop);
    checkDepth(folder);
    std::vector<FileEntry> children;
    try {
        // Only the listing is guarded: what visit() throws, and what a deeper checkDepth() throws,
        // reaches the caller.
        children = backend.list(folder);
    } catch (const Error&) {
        return;
    }
    for (const FileEntry& child : children) {
        visit(child);
        if (child.kind == FileEntry::Kind::directory)
            walk(child.path, backend, stop, visit);
    }
}

void checkDepth(const QByteArray& folder)
{
    constexpr qsizetype deepest = 512;
    // Slashes stand for levels: a path with 512 of them passes, one with 513 throws.
    if (folder.count('/') > deepest)
        throw FileBackendError(RemotePath::displayName(folder), Tr::tr("Ordner zu tief verschachtelt"));
}

} // namespace qm::FileOps
