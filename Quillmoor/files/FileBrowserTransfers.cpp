/*
 * Runs the transfers of a file tab from start to dismissal. Selections and dropped files both
 * become a TransferJob that goes through launch, which connects it, lists it and starts it. While
 * a job runs, its questions occupy the single conflict slot; when it finishes, its leftovers are
 * collected, the panes refreshed, its errors shown, and a timer takes it off the list. Leftovers
 * wait in m_leftovers until a pane connects to the same server again and sweepLeftovers tries to
 * remove them.
 */
#include "Quillmoor/files/FileBrowserSession.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/desktop/FileManager.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "QuillmoorSSH/files/RemotePath.h"

namespace qm {

namespace {

constexpr std::chrono::seconds finishedJobLingers{4};
constexpr qsizetype errorLinesShown = 3;

struct DroppedFiles {
    std::vector<FileEntry> items;
    QStringList errors;
};

/// Blocks. What is no file of this machine, such as a web address, is passed over.
DroppedFiles examine(const QList<QUrl>& urls)
{
    LocalFileBackend disk;
    DroppedFiles dropped;
    for (const QUrl& url : urls) {
        const std::optional<QByteArray> path = FileManager::localPath(url);
        if (!path)
            continue;
        // One bad path becomes an error line and the loop goes on, so the other dropped files are
        // still transferred. A missing file makes stat return nothing, which is turned into the
        // same kind of error.
        try {
            const std::optional<FileEntry> entry = disk.stat(*path);
            if (!entry)
                throw FileBackendError(RemotePath::displayName(*path), systemErrorText(ENOENT));
            dropped.items.push_back(*entry);
        } catch (const Error& error) {
            dropped.errors << error.description();
        }
    }
    return dropped;
}

TransferJob::End endAt(const FilePane& pane)
{
    return {pane.backend(), pane.title()};
}

} // namespace

void FileBrowserSession::copySelection(Side side, bool move)
{
    startTransfer(pane(side).selection(), side, pane(opposite(side)).path(), opposite(side), move);
}

void FileBrowserSession::startTransfer(std::vector<FileEntry> items, Side from, const QByteArray& directory, Side to,
                                       bool move)
{
    if (items.empty())
        return;
    // An empty selection has already returned silently; the message is for a real attempt with a
    // side that has no backend or folder.
    if (!pane(from).backend() || !pane(to).backend() || directory.isEmpty())
        return setMessage(Tr::tr("Beide Seiten müssen verbunden sein."));

    const auto job =
        std::make_shared<TransferJob>(endAt(pane(from)), endAt(pane(to)), std::move(items), directory, move);
    // Runs when the job finishes. The source is refreshed too, since a move changes it; the
    // comparison avoids a second refresh when both ends are the same pane.
    launch(job, [this, from, to] {
        pane(from).setMarked({});
        pane(from).refresh();
        if (to != from)
            pane(to).refresh();
    });
}

QCoro::Task<> FileBrowserSession::transferFromFinder(QList<QUrl> urls, Side to, QByteArray directory, bool move)
{
    const QPointer self(this);
    // Remembered before the wait, so that a pane that has switched to another source meanwhile can
    // be recognised below. Otherwise the files would land in a like-named folder elsewhere.
    const TransferJob::End destination = endAt(pane(to));
    auto examining = inBackground([urls] { return examine(urls); });
    DroppedFiles dropped = co_await examining;
    if (!self || !destination.backend || destination.backend != pane(to).backend() || directory.isEmpty())
        co_return;
    // Comes before the empty check, so that a drop in which every file failed still explains
    // itself.
    reportErrors(dropped.errors);
    if (dropped.items.empty())
        co_return;

    const TransferJob::End source{std::make_shared<LocalFileBackend>(), Tr::tr("Finder")};
    launch(std::make_shared<TransferJob>(source, destination, std::move(dropped.items), directory, move), [this, to] {
        pane(to).refresh();
        // The dropped files come from this machine's disk, not from a pane. If either pane shows
        // that disk, the other one may be affected as well, for instance by a move out of its
        // folder.
        if (m_left.isLocal() || m_right.isLocal())
            pane(opposite(to)).refresh();
    });
}

void FileBrowserSession::launch(const std::shared_ptr<TransferJob>& job, std::function<void()> refreshPanes)
{
    // The handlers hold a plain pointer: a shared one stored in the job's own connections would
    // keep the job alive for good.
    TransferJob* const running = job.get();
    connect(running, &TransferJob::asked, this, [this, running](const ConflictQuestion& question) {
        // There is room for one question, so an older one is answered with cancel before the new
        // one takes its place. Without an open question the call does nothing.
        resolveConflict(ConflictChoice::cancel, false);
        publish(m_conflict, PendingConflict{question, running->shared_from_this()});
    });
    connect(running, &TransferJob::finished, this, [this, running, refreshPanes] {
        std::ranges::copy(running->result()->leftovers, std::back_inserter(m_leftovers));
        refreshPanes();
        reportErrors(running->result()->errors);
        // The timer shares ownership, so the job still exists when it fires. If the user dismissed
        // it earlier, it is no longer in the list and no change is signalled.
        QTimer::singleShot(finishedJobLingers, this,
                           [this, job = running->shared_from_this()] { dismissTransfer(*job); });
    });
    m_transfers << job;
    emit transfersChanged();
    // Started last, so that even a signal sent straight from run() finds its handlers and a listed
    // job.
    job->run();
}

QCoro::Task<> FileBrowserSession::sweepLeftovers(std::shared_ptr<FileBackend> backend)
{
    std::vector<Leftover> there;
    // Takes this server's leftovers out of the shared list before the wait, so a second sweep
    // cannot pick up the same ones. Of three taken, if one cannot be swept, that one is put back
    // below.
    std::erase_if(m_leftovers, [&](const Leftover& leftover) {
        const bool isThere = leftover.identity == backend->identity();
        if (isThere)
            there.push_back(leftover);
        return isThere;
    });
    if (there.empty())
        co_return;

    const QPointer self(this);
    auto sweeping = inBackground([backend, there] {
        std::vector<Leftover> kept;
        std::ranges::copy_if(there, std::back_inserter(kept),
                             [&](const Leftover& leftover) { return !leftover.sweep(*backend); });
        return kept;
    });
    const std::vector<Leftover> kept = co_await sweeping;
    if (!self)
        co_return;
    std::ranges::copy(kept, std::back_inserter(m_leftovers));
    // A pane may have changed its source during the sweep; only those still on this very backend
    // have a listing to renew.
    for (FilePane* pane : {&m_left, &m_right}) {
        if (pane->backend() == backend)
            pane->refresh();
    }
}

void FileBrowserSession::dismissTransfer(TransferJob& job)
{
    job.cancel();
    // The question goes away unanswered, as its job has just been cancelled.
    if (m_conflict && m_conflict->job.get() == &job)
        publish(m_conflict, std::nullopt);
    if (m_transfers.removeOne(job.shared_from_this()))
        emit transfersChanged();
}

void FileBrowserSession::resolveConflict(ConflictChoice choice, bool applyToAll)
{
    if (!m_conflict)
        return;
    m_conflict->job->answer({choice, applyToAll});
    publish(m_conflict, std::nullopt);
}

void FileBrowserSession::reportErrors(const QStringList& errors)
{
    // Five errors give three lines and a fourth that counts the other two. With no errors the
    // message already shown stays.
    QStringList lines = errors.mid(0, errorLinesShown);
    if (errors.size() > errorLinesShown)
        lines << Tr::tr("… und %1 weitere").arg(errors.size() - errorLinesShown);
    if (!lines.isEmpty())
        setMessage(lines.join('\n'));
}

} // namespace qm
