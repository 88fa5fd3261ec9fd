/*
 * Holds the fallbacks that FileBackend builds from its own virtual methods, for backends that gain
 * nothing from sending requests ahead.
 */
#include "QuillmoorSSH/files/FileBackend.h"

#include "QuillmoorSSH/files/FileBackendError.h"

namespace qm {

std::optional<FileEntry> FileBackend::resolve(const QByteArray& path)
{
    try {
        return statTarget(realPath(path));
    } catch (const FileBackendError& error) {
        // Only a missing entry counts as nothing; a denied or lost request must not look like one.
        if (error.kind() != FileBackendError::Kind::notFound)
            throw;
        return std::nullopt;
    }
}

Pending<std::optional<FileEntry>> FileBackend::startStat(const QByteArray& path)
{
    // The work is done here, so a failure is thrown by this call and not by the Pending.
    const std::optional<FileEntry> entry = stat(path);
    return {[entry] { return entry; }};
}

FileBackend::Creation FileBackend::startCreating(const QByteArray& path, const QByteArray& draft, quint32 mode)
{
    const std::optional<FileEntry> existing = stat(path);
    return {{[existing] { return existing; }},
            {[this, draft, mode] { return openForWriting(draft, mode, IfExists::fail); }}};
}

} // namespace qm
