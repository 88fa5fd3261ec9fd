#include "QuillmoorSSH/files/Leftover.h"

#include "QuillmoorSSH/files/FileBackendError.h"

namespace qm {

namespace {

/// Servers give whole seconds, and their clocks are set a little apart from ours.
constexpr double clockTolerance = 2;

} // namespace

bool Leftover::isAsLeft(const FileEntry& entry) const
{
    return entry.kind == FileEntry::Kind::file && entry.size >= smallest && entry.size <= largest && entry.modified &&
           *entry.modified >= opened.plus(-clockTolerance) && *entry.modified <= lost.plus(clockTolerance);
}

bool Leftover::sweep(FileBackend& backend) const
{
    try {
        if (const std::optional<FileEntry> entry = backend.stat(path); entry && isAsLeft(*entry))
            backend.removeFile(path);
        return true;
    } catch (const Error& error) {
        return !isConnectionLoss(error);
    }
}

} // namespace qm
