#pragma once

#include "QuillmoorSSH/files/FileBackend.h"

/// The steps of replacing an entry such that the old one goes only when the new one is there.
namespace qm::Replacement {

/// A hidden path in the folder that nothing else uses, on any machine.
QByteArray scratchPath(const QByteArray& directory);

/// Sets `existing` aside and renames `replacement` into its place. Gives the old entry, for the caller to delete.
///
/// `confirm` runs between the two steps and throws to call it off. After any failure the old entry is back in its
/// place, or the error tells where it is.
[[nodiscard]] FileEntry swapIn(FileBackend& backend, const QByteArray& replacement, const FileEntry& existing,
                               const std::function<void()>& confirm);

/// Deletes the old entry that swapIn() gave. A failure leaves the rest of it there, and the error says where, unless
/// it is a lost connection: that passes unchanged.
void removeAside(FileBackend& backend, const FileEntry& aside);

/// Deletes a half-made folder of our own as far as possible, read-only folders in it too.
void discardFolder(FileBackend& backend, const QByteArray& path);

} // namespace qm::Replacement
