#pragma once

#include "QuillmoorSSH/files/FileBackend.h"

#include <atomic>
#include <mutex>

namespace qm {

/// A backend as one job uses it. Once a request has found the connection lost or silent, no further request goes out:
/// each fails at once, so that a job does not wait out the time limit again for every file that is left.
class WatchedBackend : public FileBackend {
public:
    explicit WatchedBackend(std::shared_ptr<FileBackend> backend);

    /// Whether a request has found the connection lost or silent.
    bool isLost() const { return m_isLost; }
    /// The text of that first failure.
    QString loss() const;

    bool isLocal() const override { return m_backend->isLocal(); }
    QString displayName() const override { return m_backend->displayName(); }
    QString identity() const override { return m_backend->identity(); }

    QByteArray homeDirectory() override;
    std::vector<FileEntry> list(const QByteArray& path) override;
    std::vector<FileEntry> listCompletely(const QByteArray& path) override;
    std::optional<FileEntry> stat(const QByteArray& path) override;
    Pending<std::optional<FileEntry>> startStat(const QByteArray& path) override;
    FileEntry statTarget(const QByteArray& path) override;
    QByteArray realPath(const QByteArray& path) override;

    void makeDirectory(const QByteArray& path) override;
    void removeFile(const QByteArray& path) override;
    void removeDirectory(const QByteArray& path) override;
    void rename(const QByteArray& from, const QByteArray& to) override;
    bool renameOver(const QByteArray& from, const QByteArray& to) override;

    void setPermissions(const QByteArray& path, quint32 mode) override;
    void setModified(const QByteArray& path, Date date) override;
    bool copyOwner(const QByteArray& from, const QByteArray& to) override;

    std::unique_ptr<FileReader> openForReading(const QByteArray& path) override;
    std::unique_ptr<FileWriter> openForWriting(const QByteArray& path, quint32 mode, IfExists ifExists) override;
    Creation startCreating(const QByteArray& path, const QByteArray& draft, quint32 mode) override;

    void close() override { m_backend->close(); }

    /// Runs a request unless the connection is known to be gone, and takes note if it turns out to be.
    template <typename Request>
    auto watch(const Request& request) -> decltype(request())
    {
        refuseIfLost();
        try {
            return request();
        } catch (const std::exception& error) {
            noteFailure(error);
            throw;
        }
    }

private:
    void refuseIfLost() const;
    void noteFailure(const std::exception& error);

    const std::shared_ptr<FileBackend> m_backend;
    std::atomic<bool> m_isLost = false;
    mutable std::mutex m_mutex;
    QString m_loss;
};

} // namespace qm
