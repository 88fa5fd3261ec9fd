/*
 * Replaces an entry by two renames in the same folder: the old one moves to a random name, then
 * the new one takes its path. The caller keeps the entry that swapIn() returns and passes it to
 * removeAside() once the old state is no longer needed. If the second step fails, the first is
 * undone.
 */
#include "QuillmoorSSH/files/Replacement.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/FileOps.h"
#include "QuillmoorSSH/files/RemotePath.h"

#include <QRandomGenerator>

namespace qm::Replacement {

namespace {

QByteArray uniqueSuffix()
{
    // A 64-bit number has at most 13 digits in base 36, so the suffix has at most 24 bytes.
    return ".quillmoor-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

/// Visible and named after the entry, so that the user finds it if the connection breaks at the wrong moment.
FileEntry asideOf(FileEntry entry)
{
    constexpr qsizetype longestKeptName = 200;
    // With the suffix, a kept name reaches at most 224 bytes, below the usual limit of 255.
    entry.name = (entry.name.size() <= longestKeptName ? entry.name : "alt") + uniqueSuffix();
    entry.path = RemotePath::join(RemotePath::parent(entry.path), entry.name);
    return entry;
}

Error withWhereabouts(const Error& error, const FileEntry& aside)
{
    return Error(
        Tr::tr("%1 (der bisherige Stand liegt womöglich unter \"%2\")").arg(error.description(), aside.displayName()));
}

void renameIntoPlace(FileBackend& backend, const QByteArray& replacement, const FileEntry& existing)
{
    try {
        backend.rename(replacement, existing.path);
    } catch (const FileBackendError& error) {
        // Names the entry that the user knows instead of the scratch path.
        throw error.about(existing.displayName());
    }
}

} // namespace

QByteArray scratchPath(const QByteArray& directory)
{
    return RemotePath::join(directory, uniqueSuffix());
}

FileEntry swapIn(FileBackend& backend, const QByteArray& replacement, const FileEntry& existing,
                 const std::function<void()>& confirm)
{
    const FileEntry aside = asideOf(existing);
    bool isAside = false;
    try {
        backend.rename(existing.path, aside.path);
        isAside = true;
        confirm();
        renameIntoPlace(backend, replacement, existing);
    } catch (const Error& error) {
        // A request that got no answer may have been carried out all the same.
        if (!isAside && !isConnectionLoss(error))
            throw;
        // After a lost answer it is unknown whether the old entry moved, so moving it back is
        // tried anyway.
        try {
            backend.rename(aside.path, existing.path);
        } catch (const Error&) {
            throw withWhereabouts(error, aside);
        }
        throw;
    }
    return aside;
}

void removeAside(FileBackend& backend, const FileEntry& aside)
{
    try {
        FileOps::remove(aside, backend);
    } catch (const Error& error) {
        if (isConnectionLoss(error))
            throw;
        throw Error(Tr::tr("%1 (der Rest des bisherigen Stands liegt unter \"%2\")")
                        .arg(error.description(), aside.displayName()));
    }
}

void discardFolder(FileBackend& backend, const QByteArray& path)
{
    const auto unlock = [&](const FileEntry& entry) {
        // A folder with mode 0555 lacks the owner's write bit, and its entries could not be
        // deleted. An unknown mode is left alone.
        if (entry.kind == FileEntry::Kind::directory && (entry.mode.value_or(0700) & 0700) != 0700)
            backend.setPermissions(entry.path, 0700);
    };
    try {
        if (const std::optional<FileEntry> folder = backend.stat(path)) {
            unlock(*folder);
            FileOps::walk(path, backend, {}, unlock);
            FileOps::remove(*folder, backend);
        }
    } catch (const Error&) {
        // The failure that led here is the one to report.
    }
}

} // namespace qm::Replacement
