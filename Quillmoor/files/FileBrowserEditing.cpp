#include "Quillmoor/files/FileBrowserSession.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileOps.h"
#include "QuillmoorSSH/files/RemotePath.h"

#include <QRegularExpression>

namespace qm {

namespace {

std::optional<quint32> parseMode(const QString& text)
{
    static const QRegularExpression octal(QRegularExpression::anchoredPattern(R"(\+?0*[0-7]{1,4}|-0+)"));
    return octal.match(text).hasMatch() ? std::optional<quint32>(text.toInt(nullptr, 8)) : std::nullopt;
}

/// The pane may have moved on to another source since the backend was taken from it.
bool showsFilesOf(const FilePane& pane, const FileBackend& backend)
{
    return pane.backend() && pane.backend()->identity() == backend.identity();
}

/// Blocks. Goes on after a failure, and gives one line for each.
QStringList removeAll(const std::vector<FileEntry>& items, FileBackend& backend)
{
    QStringList failures;
    for (const FileEntry& item : items) {
        try {
            FileOps::remove(item, backend);
        } catch (const std::exception& error) {
            failures << describe(error);
        }
    }
    return failures;
}

} // namespace

bool FileBrowserSession::isValidName(const QString& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

void FileBrowserSession::promptNewFolder(Side side)
{
    if (!pane(side).path().isEmpty())
        publish(m_prompt, FilePrompt{FilePrompt::Kind::newFolder, side, std::nullopt, Tr::tr("Neuer Ordner")});
}

void FileBrowserSession::promptRename(Side side)
{
    if (const std::optional<FileEntry> entry = pane(side).targetEntry())
        publish(m_prompt, FilePrompt{FilePrompt::Kind::rename, side, entry, entry->displayName()});
}

QCoro::Task<> FileBrowserSession::promptPermissions(Side side)
{
    std::optional<FileEntry> entry = pane(side).targetEntry();
    if (!entry)
        co_return;
    if (entry->kind == FileEntry::Kind::symlink) {
        const QPointer self(this);
        const std::shared_ptr<FileBackend> backend = pane(side).backend();
        try {
            auto examining = inBackground([backend, path = entry->path] { return backend->statTarget(path); });
            entry = co_await examining;
        } catch (const std::exception& error) {
            if (self)
                setMessage(describe(error));
            co_return;
        }
        if (!self || pane(side).backend() != backend)
            co_return;
    }
    const QString octal = QString::number(entry->permissions().value_or(0644), 8);
    publish(m_prompt, FilePrompt{FilePrompt::Kind::permissions, side, entry, octal});
}

void FileBrowserSession::cancelPrompt()
{
    publish(m_prompt, std::nullopt);
}

void FileBrowserSession::submitPrompt(const QString& text)
{
    const std::optional<FilePrompt> prompt = m_prompt;
    const QString value = trimmedBlanks(text);
    cancelPrompt();
    if (!prompt || !pane(prompt->side).backend())
        return;
    if (prompt->kind == FilePrompt::Kind::permissions)
        changePermissions(prompt->side, *prompt->entry, value);
    else if (!isValidName(value))
        setMessage(Tr::tr("Ungültiger Name."));
    else if (prompt->kind == FilePrompt::Kind::rename)
        rename(prompt->side, *prompt->entry, value);
    else
        createFolder(prompt->side, value);
}

void FileBrowserSession::createFolder(Side side, const QString& name)
{
    const QByteArray path = RemotePath::join(pane(side).path(), name.toUtf8());
    change(side, path, [path](FileBackend& backend) -> Refusal {
        backend.makeDirectory(path);
        return std::nullopt;
    });
}

void FileBrowserSession::rename(Side side, const FileEntry& entry, const QString& name)
{
    constexpr auto form = QString::NormalizationForm_C;
    if (name.normalized(form) == entry.displayName().normalized(form))
        return;
    const QByteArray path = RemotePath::join(RemotePath::parent(entry.path), name.toUtf8());
    change(side, path, [from = entry.path, path, name](FileBackend& backend) -> Refusal {
        if (backend.stat(path))
            return Tr::tr("\"%1\" gibt es schon.").arg(name);
        backend.rename(from, path);
        return std::nullopt;
    });
}

void FileBrowserSession::changePermissions(Side side, const FileEntry& entry, const QString& octal)
{
    const std::optional<quint32> mode = parseMode(octal);
    if (!mode)
        return setMessage(Tr::tr("Rechte als Oktalzahl angeben, z. B. 644 oder 755."));
    change(side, entry.path, [path = entry.path, mode](FileBackend& backend) -> Refusal {
        backend.setPermissions(path, *mode);
        return std::nullopt;
    });
}

QCoro::Task<> FileBrowserSession::change(Side side, QByteArray path, std::function<Refusal(FileBackend&)> work)
{
    const QPointer self(this);
    const std::shared_ptr<FileBackend> backend = pane(side).backend();
    try {
        auto working = inBackground([backend, work] { return work(*backend); });
        const Refusal refusal = co_await working;
        if (!self)
            co_return;
        if (refusal)
            setMessage(*refusal);
        else
            refreshPanesOn(*backend, side, path);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        setMessage(describe(error));
        // What failed may have been done in part, or by someone else already. The pane that asked keeps its rows.
        refreshOtherPaneOn(*backend, side);
    }
}

void FileBrowserSession::refreshPanesOn(const FileBackend& backend, Side side, const std::optional<QByteArray>& select)
{
    if (showsFilesOf(pane(side), backend))
        pane(side).refresh(select);
    refreshOtherPaneOn(backend, side);
}

void FileBrowserSession::refreshOtherPaneOn(const FileBackend& backend, Side side)
{
    if (FilePane& other = pane(opposite(side)); showsFilesOf(other, backend))
        other.refresh();
}

void FileBrowserSession::requestDelete(Side side)
{
    if (std::vector<FileEntry> items = pane(side).selection(); !items.empty())
        publish(m_pendingDelete, PendingDelete{side, std::move(items)});
}

void FileBrowserSession::cancelDelete()
{
    publish(m_pendingDelete, std::nullopt);
}

QCoro::Task<> FileBrowserSession::confirmDelete()
{
    if (!m_pendingDelete)
        co_return;
    PendingDelete pending = std::move(*m_pendingDelete);
    cancelDelete();
    const std::shared_ptr<FileBackend> backend = pane(pending.side).backend();
    if (!backend)
        co_return;

    const QPointer self(this);
    auto deleting = inBackground([backend, items = std::move(pending.items)] { return removeAll(items, *backend); });
    const QStringList failures = co_await deleting;
    if (!self)
        co_return;
    if (!failures.isEmpty())
        setMessage(failures.join('\n'));
    pane(pending.side).setMarked({});
    refreshPanesOn(*backend, pending.side);
}

} // namespace qm
