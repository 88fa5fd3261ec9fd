#include "QuillmoorSSH/files/TargetFile.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/files/Replacement.h"

namespace qm {

using IfExists = FileBackend::IfExists;

/// Passes the writes on and keeps track of how far they reach.
class TargetFile::Tally : public FileWriter {
public:
    explicit Tally(std::unique_ptr<FileWriter> writer) : m_writer(std::move(writer)) {}

    Pending<void> startWrite(const QByteArray& data, quint64 offset) override
    {
        const quint64 end = offset + quint64(data.size());
        m_sent = std::max(m_sent, end);
        Pending<void> pending = m_writer->startWrite(data, offset);
        pending.wait = [this, end, wait = std::move(pending.wait)] {
            wait();
            m_acknowledged = std::max(m_acknowledged, end);
        };
        return pending;
    }

    void setModified(Date date) override { m_writer->setModified(date); }
    void close() override { m_writer->close(); }

    /// The end of the furthest write that the destination has confirmed, and of the furthest one sent to it.
    quint64 acknowledged() const { return m_acknowledged; }
    quint64 sent() const { return m_sent; }

private:
    const std::unique_ptr<FileWriter> m_writer;
    quint64 m_acknowledged = 0;
    quint64 m_sent = 0;
};

TargetFile::TargetFile(FileBackend& backend, const QByteArray& path, const std::optional<FileEntry>& existing,
                       Source source)
    : m_backend(backend),
      m_source(source),
      m_path(path)
{
    const quint32 mode = source.content.permissions().value_or(0644);
    if (!existing) {
        m_writer = std::make_unique<Tally>(m_backend.openForWriting(m_path, mode, IfExists::fail));
        m_draft = m_path;
    } else if (const std::optional<FileEntry> file = fileBehind(*existing)) {
        m_method = Method::overFile;
        m_old = *file;
        m_path = file->path;
        try {
            openDraft(file->permissions().value_or(mode));
        } catch (const FileBackendError& error) {
            // Not for a full disk, where writing in place would lose the old content as well.
            if (error.kind() != FileBackendError::Kind::permissionDenied)
                throw;
            openInPlace();
        }
    } else {
        m_method = Method::overOther;
        m_old = *existing;
        openDraft(mode);
    }
}

TargetFile::TargetFile(FileBackend& backend, const QByteArray& path, Source source)
    : m_backend(backend),
      m_source(source),
      m_path(path)
{
    FileBackend::Creation creation;
    std::optional<FileEntry> existing;
    try {
        creation = m_backend.startCreating(m_path, source.content.permissions().value_or(0644));
        existing = creation.existing.wait();
    } catch (...) {
        throw LookFailed{std::current_exception()};
    }
    if (existing)
        throw Taken{*existing};
    m_writer = std::make_unique<Tally>(creation.writer.wait());
    m_draft = m_path;
}

TargetFile::~TargetFile()
{
    m_writer.reset();
    try {
        if (!m_draft.isEmpty())
            m_backend.removeFile(m_draft);
    } catch (const Error&) {
        // The failure that led here is the one to report.
    }
}

FileWriter& TargetFile::writer()
{
    return *m_writer;
}

std::optional<Leftover> TargetFile::discard()
{
    const Leftover written{
        m_backend.identity(), std::exchange(m_draft, {}), m_writer->acknowledged(), m_writer->sent(), m_opened,
        Date::now()};
    m_writer.reset();
    if (written.path.isEmpty())
        return std::nullopt;
    try {
        m_backend.removeFile(written.path);
    } catch (const Error& error) {
        if (isConnectionLoss(error))
            return written;
    }
    return std::nullopt;
}

/// The file that writing to the entry would change; nothing for a folder and for a link that leads nowhere.
std::optional<FileEntry> TargetFile::fileBehind(const FileEntry& existing) const
{
    if (existing.isDirectoryLike())
        return std::nullopt;
    const std::optional<FileEntry> file =
        existing.kind == FileEntry::Kind::symlink ? m_backend.resolve(existing.path) : existing;
    if (file && file->isSpecial())
        throw FileBackendError::notRegular(existing.displayName());
    return file;
}

void TargetFile::openDraft(quint32 mode)
{
    const QByteArray draft = Replacement::scratchPath(RemotePath::parent(m_path));
    try {
        m_writer = std::make_unique<Tally>(m_backend.openForWriting(draft, mode, IfExists::fail));
    } catch (const FileBackendError& error) {
        throw error.about(m_old.displayName());
    }
    m_draft = draft;
}

void TargetFile::openInPlace()
{
    // Only a longer file is emptied first, as that cannot be the source. Copying a file over itself does it no harm.
    const bool isLonger = m_old.size > m_source.backend.statTarget(m_source.item.path).size;
    m_writer = std::make_unique<Tally>(
        m_backend.openForWriting(m_path, 0600, isLonger ? IfExists::truncate : IfExists::overwrite));
    m_oldBytes = isLonger ? 0 : m_old.size;
    m_method = Method::inPlace;
}

bool TargetFile::isSource() const
{
    if (m_method != Method::overFile)
        return false;
    const FileEntry& item = m_source.item;
    const QByteArray sourcePath =
        item.kind == FileEntry::Kind::symlink ? m_source.backend.realPath(item.path) : item.path;
    // The draft's name is unique, so it shows up beside the source only if both are in one folder.
    return RemotePath::name(sourcePath) == m_old.name &&
           m_source.backend.stat(RemotePath::join(RemotePath::parent(sourcePath), RemotePath::name(m_draft)));
}

bool TargetFile::mayBeSource() const
{
    return isInPlace() && m_old.size == m_source.content.size && m_old.modified == m_source.content.modified;
}

std::optional<FileEntry> TargetFile::commit(quint64 size, const std::function<void()>& confirm)
{
    // What is only partly overwritten must not look like the source.
    const bool isShortened = size < m_oldBytes;
    if (m_source.content.modified && !isShortened)
        m_writer->setModified(*m_source.content.modified);
    m_writer->close();
    if (isShortened)
        throw FileBackendError(Tr::tr("Lesen"), Tr::tr("Die Datei wurde währenddessen gekürzt"));
    if (m_method != Method::fresh || m_source.isRelied)
        confirmSize(size);

    std::optional<FileEntry> displaced;
    if (m_method == Method::overFile)
        inheritAttributes();
    if (m_method == Method::overOther || (m_method == Method::overFile && !renameOverOld()))
        displaced = Replacement::swapIn(m_backend, m_draft, m_old, confirm);
    m_draft.clear();
    return displaced;
}

void TargetFile::inheritAttributes()
{
    try {
        const bool sameOwner = m_backend.copyOwner(m_path, m_draft);
        // Set-user-ID must not pass to another owner.
        if (m_old.mode)
            m_backend.setPermissions(m_draft, *m_old.mode & (sameOwner ? 07777 : 0777));
    } catch (const FileBackendError& error) {
        // Some file systems know neither owners nor modes.
        if (isConnectionLoss(error))
            throw error.about(m_old.displayName());
    }
}

/// A server may confirm writes that it has not carried out.
void TargetFile::confirmSize(quint64 size)
{
    const QByteArray& written = isInPlace() ? m_path : m_draft;
    const std::optional<FileEntry> entry = m_backend.stat(written);
    const quint64 found = entry ? entry->size : 0;
    if (found != size) {
        throw FileBackendError(Tr::tr("Ziel"),
                               Tr::tr("%1 statt %2 Bytes gespeichert, daher nicht übernommen").arg(found).arg(size));
    }
}

bool TargetFile::renameOverOld()
{
    try {
        return m_backend.renameOver(m_draft, m_path);
    } catch (const FileBackendError& error) {
        throw error.about(Tr::tr("Ersetzen"));
    }
}

} // namespace qm
