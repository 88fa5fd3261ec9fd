/*
 * Keeps a run's list of drafts and removes them through a backend; a lost connection gives false,
 * while other errors are swallowed and give true.
 */
#include "QuillmoorSSH/files/Leftover.h"

#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/Replacement.h"

namespace qm {

bool Leftover::sweep(FileBackend& backend) const
{
    try {
        if (!isFolder) {
            backend.removeFile(path);
            return true;
        }
        Replacement::discardFolder(backend, path);
        // The look afterwards decides: a folder that is still there gives false.
        return !backend.stat(path);
    } catch (const Error& error) {
        return !isConnectionLoss(error);
    }
}

void Drafts::begin(const QByteArray& path, bool isFolder)
{
    m_left.push_back({m_identity, path, isFolder});
}

void Drafts::end(const QByteArray& path)
{
    std::erase_if(m_left, [&](const Leftover& draft) { return draft.path == path; });
}

bool Drafts::remove(FileBackend& backend, const QByteArray& path)
{
    try {
        backend.removeFile(path);
    } catch (const FileBackendError& error) {
        // A file that is already missing falls through to end(); another refusal returns true yet
        // leaves the draft noted.
        if (error.kind() != FileBackendError::Kind::notFound)
            return !isConnectionLoss(error);
    } catch (const Error& error) {
        return !isConnectionLoss(error);
    }
    end(path);
    return true;
}

} // namespace qm
