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

} // namespace qm
