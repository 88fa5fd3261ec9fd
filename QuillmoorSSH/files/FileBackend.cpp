#include "QuillmoorSSH/files/FileBackend.h"

#include "QuillmoorSSH/files/FileBackendError.h"

namespace qm {

std::optional<FileEntry> FileBackend::resolve(const QByteArray& path)
{
    try {
        return statTarget(realPath(path));
    } catch (const FileBackendError& error) {
        if (error.kind() != FileBackendError::Kind::notFound)
            throw;
        return std::nullopt;
    }
}

FileBackend::Creation FileBackend::startCreating(const QByteArray& path, quint32 mode)
{
    const std::optional<FileEntry> existing = stat(path);
    return {{[existing] { return existing; }},
            {[this, path, mode] { return openForWriting(path, mode, IfExists::fail); }}};
}

} // namespace qm
