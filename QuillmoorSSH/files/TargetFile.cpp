#include "QuillmoorSSH/files/TargetFile.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/files/Replacement.h"

namespace qm {

using IfExists = FileBackend::IfExists;

TargetFile::TargetFile(FileBackend& backend, Drafts& drafts, const QByteArray& path,
                       const std::optional<FileEntry>& existing, Source source)
    : m_backend(backend),
      m_drafts(drafts),
      m_source(source),
      m_path(path)
{
    const quint32 mode = source.content.permissions().value_or(0644);
    if (!existing) {
        openDraft(mode);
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

TargetFile::TargetFile(FileBackend& backend, Drafts& drafts, const QByteArray& path, Source source)
    : m_backend(backend),
      m_drafts(drafts),
      m_source(source),
      m_path(path)
{
    const QByteArray draft = Replacement::scratchPath(RemotePath::parent(m_path));
    m_drafts.begin(draft);
    FileBackend::Creation creation;
    std::optional<FileEntry> existing;
    try {
        creation = m_backend.startCreating(m_path, draft, source.content.permissions().value_or(0644));
        existing = creation.existing.wait();
    } catch (...) {
        throw LookFailed{std::current_exception()};
    }
    try {
        m_writer = creation.writer.wait();
    } catch (const FileBackendError& error) {
        if (!isConnectionLoss(error))
            m_drafts.end(draft);
        if (!existing)
            throw error.about(displayName());
    }
    m_draft = draft;
    if (existing) {
        discard();
        throw Taken{*existing};
    }
}

TargetFile::~TargetFile()
{
    discard();
}

FileWriter& TargetFile::writer()
{
    return *m_writer;
}

QString TargetFile::displayName() const
{
    return RemotePath::displayName(m_path);
}

std::optional<QByteArray> TargetFile::discard()
{
    m_writer.reset();
    if (m_draft.isEmpty())
        return std::nullopt;
    const QByteArray draft = std::exchange(m_draft, {});
    if (m_drafts.remove(m_backend, draft))
        return std::nullopt;
    return draft;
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
    m_drafts.begin(draft);
    try {
        m_writer = m_backend.openForWriting(draft, mode, IfExists::fail);
    } catch (const FileBackendError& error) {
        if (!isConnectionLoss(error))
            m_drafts.end(draft);
        throw error.about(displayName());
    }
    m_draft = draft;
}

void TargetFile::openInPlace()
{
    // Only a longer file is emptied first, as that cannot be the source. Copying a file over itself does it no harm.
    const bool isLonger = m_old.size > m_source.backend.statTarget(m_source.item.path).size;
    m_writer = m_backend.openForWriting(m_path, 0600, isLonger ? IfExists::truncate : IfExists::overwrite);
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

void TargetFile::finish(quint64 size)
{
    if (m_closing)
        return;
    // What is only partly overwritten must not look like the source.
    if (m_source.content.modified && size >= m_oldBytes)
        m_writer->setModified(*m_source.content.modified);
    m_closing = m_writer->startClose();
    // A server may confirm writes that it has not carried out.
    m_look = m_backend.startStat(isInPlace() ? m_path : m_draft);
}

std::optional<FileEntry> TargetFile::commit(quint64 size, const std::function<void()>& confirm)
{
    complete(size);
    return place(confirm);
}

void TargetFile::complete(quint64 size)
{
    if (m_isComplete)
        return;
    finish(size);
    m_closing->wait();
    if (size < m_oldBytes)
        throw FileBackendError(Tr::tr("Lesen"), Tr::tr("Die Datei wurde währenddessen gekürzt"));
    const std::optional<FileEntry> entry = m_look.wait();
    if (const quint64 found = entry ? entry->size : 0; found != size) {
        throw FileBackendError(Tr::tr("Ziel"),
                               Tr::tr("%1 statt %2 Bytes gespeichert, daher nicht übernommen").arg(found).arg(size));
    }
    requireWhole(size);
    m_isComplete = true;
}

/// A server may end a read early as if the file ended there. Only a source that has really shrunk explains a copy
/// shorter than its listing.
void TargetFile::requireWhole(quint64 size) const
{
    if (size < m_source.content.size && !isInPlace() &&
        m_source.backend.statTarget(m_source.item.path).size == m_source.content.size)
        throw FileBackendError(Tr::tr("Lesen"), Tr::tr("Die Kopie ist kürzer als erwartet"));
}

std::optional<FileEntry> TargetFile::place(const std::function<void()>& confirm)
{
    std::optional<FileEntry> displaced;
    switch (m_method) {
    case Method::inPlace: return std::nullopt;
    case Method::fresh: takeName(); break;
    case Method::overFile:
        inheritAttributes();
        if (renameOverOld())
            break;
        [[fallthrough]];
    case Method::overOther: displaced = Replacement::swapIn(m_backend, m_draft, m_old, confirm); break;
    }
    m_drafts.end(std::exchange(m_draft, {}));
    return displaced;
}

/// Plain renames do not replace, so what has appeared under the name meanwhile is kept.
void TargetFile::takeName()
{
    try {
        m_backend.rename(m_draft, m_path);
    } catch (const Error& error) {
        if (!isConnectionLoss(error)) {
            if (const std::optional<FileEntry> existing = m_backend.stat(m_path))
                throw Taken{*existing};
        }
        const auto* failure = dynamic_cast<const FileBackendError*>(&error);
        if (!failure)
            throw;
        throw failure->about(displayName());
    }
}

void TargetFile::replace(const FileEntry& existing)
{
    // A link that appeared meanwhile is replaced itself, as the draft lies beside it and not beside its target.
    m_method = existing.kind == FileEntry::Kind::file ? Method::overFile : Method::overOther;
    m_old = existing;
    m_path = existing.path;
}

void TargetFile::rename(const QByteArray& path)
{
    m_method = Method::fresh;
    m_path = path;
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

bool TargetFile::renameOverOld()
{
    try {
        return m_backend.renameOver(m_draft, m_path);
    } catch (const FileBackendError& error) {
        throw FileBackendError(displayName(), error.about(Tr::tr("Ersetzen")).description(), error.kind());
    }
}

} // namespace qm
