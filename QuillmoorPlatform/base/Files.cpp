/*
 * Reads regular files up to a limit and replaces files through a draft that is renamed into place.
 * Reading goes from `openRegularFile` to `readUpTo`, and `readRegularFile` joins the two. Failed
 * system calls become a FileError built from errno, so nothing may change errno between a call and
 * its check.
 */
#include "QuillmoorPlatform/base/Files.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace qm {

FileError::FileError(const QString& path, int code) : FileError(path, code, systemErrorText(code)) {}

FileError::FileError(const QString& path, int code, const QString& reason)
    : Error(QFileInfo(path).fileName() + ": " + reason),
      m_code(code),
      m_reason(reason)
{
}

UniqueFd openRegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    const auto requireRegular = [&](int result) {
        if (result != 0)
            throw FileError(path, errno);
        if (!S_ISREG(status.st_mode))
            throw FileError(path, EINVAL, Tr::tr("Keine reguläre Datei"));
    };
    // Looked at before, because opening a device can have effects, and after, because the name may have changed hands.
    requireRegular(::stat(name.constData(), &status));
    // O_NONBLOCK keeps a pipe put there since the check from blocking the open; `fstat` then looks
    // at the opened file itself.
    UniqueFd file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    requireRegular(file ? ::fstat(file.get(), &status) : -1);
    return file;
}

QByteArray readUpTo(const UniqueFd& file, qint64 count, const QString& path)
{
    constexpr qint64 step = 64 << 10;
    QByteArray bytes;
    while (bytes.size() < count) {
        const qint64 held = bytes.size();
        bytes.resize(held + std::min(step, count - held));
        const ssize_t got = TEMP_FAILURE_RETRY(::read(file.get(), bytes.data() + held, bytes.size() - held));
        if (got < 0)
            throw FileError(path, errno);
        bytes.resize(held + got);
        if (got == 0)
            break;
    }
    return bytes;
}

QByteArray readRegularFile(const QString& path, qint64 limit)
{
    // One byte more than allowed tells too long from just full: with a limit of 10, an 11th byte
    // means refusal.
    QByteArray bytes = readUpTo(openRegularFile(path), limit + 1, path);
    if (bytes.size() > limit)
        throw FileError(path, EFBIG);
    return bytes;
}

void writeAtomically(const QString& path, QByteArrayView contents, unsigned mode)
{
    const auto check = [&](bool succeeded) {
        if (!succeeded)
            throw FileError(path, errno);
    };
    // In the target's folder, since rename works only within one file system.
    QByteArray draft = QFile::encodeName(QFileInfo(path).path()) + "/.quillmoor-XXXXXX";
    UniqueFd file(::mkostemp(draft.data(), O_CLOEXEC));
    check(bool(file));
    auto removeDraft = qScopeGuard([&] { ::unlink(draft.constData()); });

    // Set before any content is written; the umask does not apply to fchmod.
    check(::fchmod(file.get(), mode) == 0);
    while (!contents.isEmpty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(::write(file.get(), contents.data(), contents.size()));
        check(written >= 0);
        contents = contents.sliced(written);
    }
    // The content must reach the disk before the new name does, or a crash could leave an empty
    // file.
    check(::fsync(file.get()) == 0);
    // Closed by hand so that a late write error counts; `release` prevents a second close.
    check(::close(file.release()) == 0);
    check(::rename(draft.constData(), QFile::encodeName(path).constData()) == 0);
    removeDraft.dismiss();
}

} // namespace qm
