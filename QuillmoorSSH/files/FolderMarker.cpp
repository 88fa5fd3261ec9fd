#include "QuillmoorSSH/files/FolderMarker.h"

#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/files/Replacement.h"

namespace qm {

FolderMarker::FolderMarker(FileBackend& backend, const QByteArray& folder, Drafts& drafts)
    : m_backend(backend),
      m_drafts(drafts),
      m_path(Replacement::scratchPath(folder)),
      m_name(RemotePath::name(m_path))
{
    m_drafts.begin(m_path, true);
    try {
        m_backend.makeDirectory(m_path);
    } catch (const FileBackendError& error) {
        // Then nothing can be copied into it either.
        if (!isConnectionLoss(error))
            m_drafts.end(m_path);
    }
}

FolderMarker::~FolderMarker()
{
    try {
        m_backend.removeDirectory(m_path);
    } catch (const Error& error) {
        // Over a lost connection it stays noted, for the next one to remove.
        if (isConnectionLoss(error))
            return;
    }
    m_drafts.end(m_path);
}

bool FolderMarker::isSeenIn(FileBackend& backend, const QByteArray& folder) const
{
    try {
        return backend.stat(RemotePath::join(folder, m_name)).has_value();
    } catch (const FileBackendError& error) {
        // Nothing can be read from a folder that cannot be looked into.
        if (error.kind() != FileBackendError::Kind::permissionDenied)
            throw;
        return false;
    }
}

} // namespace qm
