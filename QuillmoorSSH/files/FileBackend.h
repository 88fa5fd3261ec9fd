#pragma once

#include "QuillmoorPlatform/base/Pending.h"
#include "QuillmoorSSH/files/FileEntry.h"

#include <memory>

namespace qm {

/// A file that is open for reading at any offset. Destroying it closes the file, without waiting.
class FileReader {
public:
    virtual ~FileReader() = default;

    /// Asks for at most `count` bytes. Fewer may come anywhere in the file: only an empty answer marks its end.
    virtual Pending<QByteArray> startRead(quint64 offset, qsizetype count) = 0;

    QByteArray read(quint64 offset, qsizetype count) { return startRead(offset, count).wait(); }
};

/// A file that is open for writing at any offset. Destroying it abandons the file as it is.
class FileWriter {
public:
    virtual ~FileWriter() = default;

    /// Writes all of the data.
    virtual Pending<void> startWrite(const QByteArray& data, quint64 offset) = 0;
    /// Gives the file its time of modification, once every write is done. It never fails, and it waits for nothing:
    /// close() carries it out at the latest.
    virtual void setModified(Date date) = 0;
    /// Sends the close, to be waited for later where the backend allows: the file is complete only when that has
    /// succeeded. Once sent, a close is not sent again.
    virtual Pending<void> startClose() = 0;

    void write(const QByteArray& data, quint64 offset) { startWrite(data, offset).wait(); }
    void close() { startClose().wait(); }
};

/// A file system: the local disk or a server. Paths are absolute.
///
/// Everything but the first three methods blocks and belongs on a worker thread (see inBackground); any number of
/// threads may call at once. Failures are thrown as FileBackendError, or as OperationTimeout when a server is silent.
class FileBackend {
public:
    /// What opening for writing does to a file that is already there.
    enum class IfExists { truncate, overwrite, fail };

    /// A draft that is being created, and the look at the name that it is meant to take.
    struct Creation {
        /// What stat() gives for that name. Throws as stat() does.
        Pending<std::optional<FileEntry>> existing;
        /// The draft. Throws as openForWriting() does.
        Pending<std::unique_ptr<FileWriter>> writer;
    };

    virtual ~FileBackend() = default;

    virtual bool isLocal() const = 0;
    virtual QString displayName() const = 0;
    /// Backends with the same identity reach the same files by the same paths. Others may still overlap.
    virtual QString identity() const = 0;

    virtual QByteArray homeDirectory() = 0;
    /// The children of a folder, unsorted, without those that cannot be examined.
    virtual std::vector<FileEntry> list(const QByteArray& path) = 0;
    /// Like list(), but leaves nothing out in silence: such a child comes without a mode, or the listing fails.
    virtual std::vector<FileEntry> listCompletely(const QByteArray& path) = 0;
    /// The entry itself, a link as a link; nothing when it does not exist.
    virtual std::optional<FileEntry> stat(const QByteArray& path) = 0;
    /// Sends stat(), for a server to answer after the requests sent before it.
    virtual Pending<std::optional<FileEntry>> startStat(const QByteArray& path);
    /// What the path leads to once links are followed, under the path's own name.
    virtual FileEntry statTarget(const QByteArray& path) = 0;
    /// The path of an existing entry without any link in it.
    virtual QByteArray realPath(const QByteArray& path) = 0;
    /// What the path leads to, under its real path; nothing for a link that leads nowhere.
    std::optional<FileEntry> resolve(const QByteArray& path);

    virtual void makeDirectory(const QByteArray& path) = 0;
    /// Removes anything but a folder.
    virtual void removeFile(const QByteArray& path) = 0;
    /// Removes an empty folder.
    virtual void removeDirectory(const QByteArray& path) = 0;
    /// Fails when the new path is taken, also by what appears there meanwhile.
    virtual void rename(const QByteArray& from, const QByteArray& to) = 0;
    /// Renames a file over another in one step. False, with nothing done, where the backend cannot do that.
    [[nodiscard]] virtual bool renameOver(const QByteArray& from, const QByteArray& to) = 0;

    virtual void setPermissions(const QByteArray& path, quint32 mode) = 0;
    /// Never fails.
    virtual void setModified(const QByteArray& path, Date date) = 0;
    /// Gives a file the owner and group of another. Where that is not allowed it tries the group alone and says false.
    virtual bool copyOwner(const QByteArray& from, const QByteArray& to) = 0;

    /// A server would wait for ever on a pipe: look at statTarget() first.
    virtual std::unique_ptr<FileReader> openForReading(const QByteArray& path) = 0;
    /// A new file gets the lower nine bits of the mode, less the creation mask.
    virtual std::unique_ptr<FileWriter> openForWriting(const QByteArray& path, quint32 mode, IfExists ifExists) = 0;
    /// Does what stat() of the path and openForWriting() of the draft with IfExists::fail do. A server is asked both at
    /// once. Throws as stat() does, here or from `existing`.
    virtual Creation startCreating(const QByteArray& path, const QByteArray& draft, quint32 mode);

    /// Ends the connection, if there is one; whatever still waits for it fails. Returns at once and never fails.
    virtual void close() = 0;
};

} // namespace qm
