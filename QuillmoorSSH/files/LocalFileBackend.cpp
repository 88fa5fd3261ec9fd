/*
 * Carries out file operations on this machine with direct system calls and reports failures as
 * FileBackendError through systemError(). Listing and stat calls fill a Status, which entryOf()
 * turns into a FileEntry. Contents go through LocalFD, which does its work inside the start calls,
 * so the Pending it returns has nothing left to wait for. errno carries the cause from a system
 * call to the throw, so it has to be read before anything else can change it.
 */
#include "QuillmoorSSH/files/LocalFileBackend.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/UniqueFd.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/RemotePath.h"

#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace qm {

namespace {

using Status = struct stat;

// A read-only file system counts as denied, like missing rights. Codes such as EEXIST or ENOSPC
// end as Kind::other, where the text tells them apart.
FileBackendError systemError(int code, const QString& label)
{
    using Kind = FileBackendError::Kind;
    const bool denied = code == EACCES || code == EPERM || code == EROFS;
    return {label, systemErrorText(code),
            code == ENOENT ? Kind::notFound
            : denied       ? Kind::permissionDenied
                           : Kind::other};
}

// The default argument is evaluated at each call, so a call without a code must directly follow
// the system call that failed.
[[noreturn]] void fail(const QByteArray& path, int code = errno)
{
    throw systemError(code, RemotePath::displayName(path));
}

void check(int result, const QByteArray& path)
{
    if (result < 0)
        fail(path);
}

FileEntry entryOf(const QByteArray& name, const QByteArray& path, const Status& status)
{
    FileEntry entry{.name = name,
                    .path = path,
                    .kind = FileEntry::kindOfMode(status.st_mode),
                    .size = quint64(status.st_size),
                    .modified = Date::fromUnix(double(status.st_mtime)),
                    .mode = status.st_mode};
    // For a link, `status` describes the link itself, so a second stat that follows it finds out
    // whether it leads to a folder. A dangling link fails here and keeps the default.
    Status target;
    if (entry.kind == FileEntry::Kind::symlink && ::stat(path.constData(), &target) == 0)
        entry.linksToDirectory = S_ISDIR(target.st_mode);
    return entry;
}

/// Leaves the time of access alone. The clamp keeps the conversion defined for any date.
std::array<timespec, 2> timesAt(Date date)
{
    // The first slot is the time of access, the second that of modification. Fractions are
    // dropped: 12.7 s becomes 12 s.
    return {timespec{.tv_nsec = UTIME_OMIT}, timespec{.tv_sec = time_t(std::clamp(date.toUnix(), -1e15, 1e15))}};
}

class LocalFD : public FileReader, public FileWriter {
public:
    LocalFD(const QByteArray& path, int flags, quint32 mode = 0)
        // Without O_NONBLOCK, opening a pipe would wait for its other end.
        : m_fd(::open(path.constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode))
    {
        check(m_fd.get(), path);
        // Asks the open descriptor rather than the path, so the answer holds for the very file
        // that is read or written. A folder can be opened with O_RDONLY and is refused only here.
        Status status;
        check(::fstat(m_fd.get(), &status), path);
        if (!S_ISREG(status.st_mode))
            throw FileBackendError::notRegular(RemotePath::displayName(path));
    }

    Pending<QByteArray> startRead(quint64 offset, qsizetype count) override
    {
        QByteArray data(count, Qt::Uninitialized);
        const ssize_t got = TEMP_FAILURE_RETRY(::pread(m_fd.get(), data.data(), count, off_t(offset)));
        // The code is copied first, because translating the label may change errno.
        if (const int code = errno; got < 0)
            throw systemError(code, Tr::tr("Lesen"));
        // At or past the end of the file pread gives 0, which leaves an empty array.
        data.truncate(got);
        return {[data] { return data; }};
    }

    Pending<void> startWrite(const QByteArray& data, quint64 offset) override
    {
        // Writes of a whole MiB make the page cache allocate large blocks, five times slower in a virtual machine.
        constexpr qsizetype largestWrite = 128 << 10;
        // Each round goes on after the bytes that were really taken. 300 KiB go out as 128, 128
        // and 44 KiB if no write falls short.
        for (QByteArrayView rest = data; !rest.isEmpty();) {
            const qsizetype count = std::min(rest.size(), largestWrite);
            const ssize_t put = TEMP_FAILURE_RETRY(::pwrite(m_fd.get(), rest.data(), count, off_t(offset)));
            // A write that takes nothing sets no errno and would repeat forever, so it is reported
            // as EIO.
            if (const int code = put < 0 ? errno : EIO; put <= 0)
                throw systemError(code, Tr::tr("Schreiben"));
            rest = rest.sliced(put);
            offset += put;
        }
        return {[] {}};
    }

    void setModified(Date date) override { ::futimens(m_fd.get(), timesAt(date).data()); }

    // The descriptor is released before the result is known, so it is never closed twice, even
    // after a failure. A second call does nothing.
    Pending<void> startClose() override
    {
        // A network file system reports a full disk no sooner than here.
        if (m_fd && ::close(m_fd.release()) != 0) {
            const int code = errno;
            throw systemError(code, Tr::tr("Schließen"));
        }
        return {[] {}};
    }

private:
    UniqueFd m_fd;
};

} // namespace

QString LocalFileBackend::displayName() const
{
    return Tr::tr("Lokal");
}

QByteArray LocalFileBackend::homeDirectory()
{
    return QFile::encodeName(QDir::homePath());
}

std::vector<FileEntry> LocalFileBackend::list(const QByteArray& path)
{
    std::vector<FileEntry> entries = listCompletely(path);
    // A mode of 0 marks an entry whose status could not be read; a real mode is never 0, as it
    // holds the file type.
    std::erase_if(entries, [](const FileEntry& entry) { return !entry.mode; });
    return entries;
}

std::vector<FileEntry> LocalFileBackend::listCompletely(const QByteArray& path)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.constData()), ::closedir);
    if (!folder)
        fail(path);
    const auto next = [&] {
        // readdir gives null both at the end and on an error, and only errno tells them apart.
        errno = 0;
        const dirent* child = ::readdir(folder.get());
        if (!child && errno != 0)
            fail(path);
        return child;
    };

    std::vector<FileEntry> entries;
    while (const dirent* child = next()) {
        const QByteArray name = child->d_name;
        if (name == "." || name == "..")
            continue;
        const QByteArray childPath = RemotePath::join(path, name);
        Status status;
        // A child deleted since readdir is left out. One that fails otherwise stays, with just its
        // name and path, so that the caller learns of it.
        if (::fstatat(::dirfd(folder.get()), child->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back(entryOf(name, childPath, status));
        else if (errno != ENOENT)
            entries.push_back({.name = name, .path = childPath});
    }
    return entries;
}

std::optional<FileEntry> LocalFileBackend::stat(const QByteArray& path)
{
    Status status;
    if (::lstat(path.constData(), &status) != 0)
        return std::nullopt;
    return entryOf(RemotePath::name(path), path, status);
}

// Follows links: the entry has the name and path that were asked for, but the kind, size and mode
// of what they lead to.
FileEntry LocalFileBackend::statTarget(const QByteArray& path)
{
    Status status;
    check(::stat(path.constData(), &status), path);
    return entryOf(RemotePath::name(path), path, status);
}

QByteArray LocalFileBackend::realPath(const QByteArray& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        fail(path);
    return resolved;
}

void LocalFileBackend::makeDirectory(const QByteArray& path)
{
    check(::mkdir(path.constData(), 0755), path);
}

void LocalFileBackend::removeFile(const QByteArray& path)
{
    check(::unlink(path.constData()), path);
}

void LocalFileBackend::removeDirectory(const QByteArray& path)
{
    check(::rmdir(path.constData()), path);
}

// Must not replace an existing `to`, so it tries renameat2, then a hard link, then a plain rename
// after a look at the target.
void LocalFileBackend::rename(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    // EINVAL is also how file systems such as NFS refuse the flag. A link does not replace either, but not every file
    // system has links, and none takes one to a folder.
    if (errno != EINVAL)
        fail(from);
    if (::link(from.constData(), to.constData()) == 0) {
        check(::unlink(from.constData()), from);
        return;
    }
    if (errno == EEXIST)
        fail(from);
    // The code is passed explicitly, since stat() has made system calls of its own by now.
    if (stat(to))
        fail(from, EEXIST);
    check(::rename(from.constData(), to.constData()), from);
}

bool LocalFileBackend::renameOver(const QByteArray& from, const QByteArray& to)
{
    check(::rename(from.constData(), to.constData()), from);
    return true;
}

void LocalFileBackend::setPermissions(const QByteArray& path, quint32 mode)
{
    // Strips the file type, which chmod does not take: 0100644 becomes 0644.
    check(::chmod(path.constData(), mode & 07777), path);
}

void LocalFileBackend::setModified(const QByteArray& path, Date date)
{
    ::utimensat(AT_FDCWD, path.constData(), timesAt(date).data(), 0);
}

bool LocalFileBackend::copyOwner(const QByteArray& from, const QByteArray& to)
{
    Status status;
    check(::stat(from.constData(), &status), from);
    if (::lchown(to.constData(), status.st_uid, status.st_gid) == 0)
        return true;
    // Changing the user commonly needs privileges, while the group may still be allowed. An id of
    // -1 leaves the user as it is, and the result stays false even if the group is set.
    std::ignore = ::lchown(to.constData(), uid_t(-1), status.st_gid);
    return false;
}

std::unique_ptr<FileReader> LocalFileBackend::openForReading(const QByteArray& path)
{
    return std::make_unique<LocalFD>(path, O_RDONLY);
}

std::unique_ptr<FileWriter> LocalFileBackend::openForWriting(const QByteArray& path, quint32 mode, IfExists ifExists)
{
    // Without an extra flag an existing file is opened with its bytes kept. O_EXCL makes open()
    // fail if the name is taken, even by a dangling link.
    const int extra = ifExists == IfExists::truncate ? O_TRUNC : ifExists == IfExists::fail ? O_EXCL : 0;
    return std::make_unique<LocalFD>(path, O_WRONLY | O_CREAT | extra, mode & 0777);
}

} // namespace qm
