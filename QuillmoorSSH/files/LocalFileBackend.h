/*
 * Declares the local disk as an implementation of the interface that the server backend also
 * implements, so code that copies or replaces entries takes either.
 */
#pragma once

#include "QuillmoorSSH/files/FileBackend.h"

namespace qm {

/// The local disk. It has no state.
class LocalFileBackend : public FileBackend {
public:
    // StreamCopy::Pace::between() depends on this: only when both sides are local does it choose
    // few large chunks over many small ones.
    bool isLocal() const override { return true; }
    QString displayName() const override;
    // One fixed text, so any two instances give the same identity.
    QString identity() const override { return "local"; }

    QByteArray homeDirectory() override;
    std::vector<FileEntry> list(const QByteArray& path) override;
    std::vector<FileEntry> listCompletely(const QByteArray& path) override;
    std::optional<FileEntry> stat(const QByteArray& path) override;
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

    // There is no connection to end, so this may be called repeatedly without effect.
    void close() override {}
};

} // namespace qm
