#pragma once

#include "QuillmoorSSH/files/FileBackend.h"

#include <QCoroTask>

#include <span>

namespace qm {

struct Connected;
class SFTPClient;
struct SFTPAttributes;

/// The file system of a server. Every request runs under a time limit.
class SFTPFileBackend : public FileBackend {
public:
    /// Opens SFTP on a connection, which close() then ends. On failure the connection is left to the caller.
    static QCoro::Task<std::shared_ptr<SFTPFileBackend>> open(Connected connected, QString displayName,
                                                              QString identity, double seconds);

    SFTPFileBackend(std::shared_ptr<SFTPClient> sftp, QString displayName, QString identity,
                    std::function<void()> onClose);

    /// Seconds for one request, or for a page of a listing after the one before. To be set before the backend is
    /// shared between threads.
    double requestTimeout = 30;

    bool isLocal() const override { return false; }
    QString displayName() const override { return m_displayName; }
    QString identity() const override { return m_identity; }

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

    void close() override;

private:
    std::optional<FileEntry> entryFrom(const QByteArray& path, const Pending<SFTPAttributes>& look);
    void findLinksToDirectories(std::span<FileEntry> entries);

    const std::shared_ptr<SFTPClient> m_sftp;
    const QString m_displayName;
    const QString m_identity;
    const std::function<void()> m_onClose;
};

} // namespace qm
