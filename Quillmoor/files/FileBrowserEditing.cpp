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
    change(side, path, [path](FileBackend& backend) { backend.makeDirectory(path); });
}

void FileBrowserSession::rename(Side side, const FileEntry& entry, const QString& name)
{
    constexpr auto form = QString::NormalizationForm_C;
    if (name.normalized(form) == entry.displayName().normalized(form))
        return;
    const QByteArray path = RemotePath::join(RemotePath::parent(entry.path), name.toUtf8());
    change(side, path, [from = entry.path, path, name](FileBackend& backend) {
        if (backend.stat(path))
            throw Error(Tr::tr("\"%1\" gibt es schon.").arg(name));
        backend.rename(from, path);
    });
}

void FileBrowserSession::changePermissions(Side side, const FileEntry& entry, const QString& octal)
{
    const std::optional<quint32> mode = parseMode(octal);
    if (!mode)
        return setMessage(Tr::tr("Rechte als Oktalzahl angeben, z. B. 644 oder 755."));
    change(side, entry.path, [path = entry.path, mode](FileBackend& backend) { backend.setPermissions(path, *mode); });
}

QCoro::Task<> FileBrowserSession::change(Side side, QByteArray path, std::function<void(FileBackend&)> work)
{
    const QPointer self(this);
    const std::shared_ptr<FileBackend> backend = pane(side).backend();
    try {
        auto working = inBackground([backend, work] { work(*backend); });
        co_await working;
        if (self)
            refreshPanesOn(*backend, side, path);
    } catch (const std::exception& error) {
        if (self)
            setMessage(describe(error));
    }
}

void FileBrowserSession::refreshPanesOn(const FileBackend& backend, Side side, const std::optional<QByteArray>& select)
{
    for (FilePane* pane : {&m_left, &m_right}) {
        if (pane->backend() && pane->backend()->identity() == backend.identity())
            pane->refresh(pane->side() == side ? select : std::nullopt);
    }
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
