/*
 * Copies or moves entries between two backends and gathers the outcome in one TransferResult. A
 * move between backends of equal identity is done by renaming; everything else is measured first
 * and then copied item by item, through copyItem() down to fillFile(). The copying methods return
 * true only if an entry was copied completely, and a move deletes its sources on that answer
 * alone. While an item is copied, m_root names it and m_copied collects what may be deleted
 * afterwards. Ordinary failures become lines in the result; a cancel or a lost connection unwinds
 * to run().
 */
#include "QuillmoorSSH/files/FileTransfer.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/FileOps.h"
#include "QuillmoorSSH/files/FolderMarker.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/files/Replacement.h"
#include "QuillmoorSSH/files/StreamCopy.h"
#include "QuillmoorSSH/files/TargetFile.h"

#include <QScopeGuard>

namespace qm {

namespace {

using Kind = FileEntry::Kind;

constexpr std::chrono::milliseconds reportInterval(100);

/// Unwinds a run once a connection is gone: whatever is left would only wait out the time limit again.
struct ConnectionGone {};

bool isFolder(const FileEntry& entry)
{
    return entry.kind == Kind::directory;
}

/// A server may claim any size.
quint64 saturatingSum(quint64 a, quint64 b)
{
    // Adds only what still fits: with 10 left below the maximum, adding 50 gives the maximum
    // instead of wrapping round to 39.
    return a + std::min(b, std::numeric_limits<quint64>::max() - a);
}

void count(const FileEntry& entry, qint64& files, quint64& bytes)
{
    // Neither folders nor links to them count as files, since no contents are written for them.
    if (entry.isDirectoryLike())
        return;
    ++files;
    bytes = saturatingSum(bytes, entry.size);
}

void trySetPermissions(FileBackend& backend, const QByteArray& path, quint32 mode)
{
    try {
        backend.setPermissions(path, mode);
    } catch (const Error&) {
        // Some file systems have no modes.
    }
}

} // namespace

// If both sides are the same backend they share one WatchedBackend, so a loss seen on one side is
// seen on both. The initializers read m_source and then m_destination, so the members must be
// declared in that order.
FileTransfer::FileTransfer(std::shared_ptr<FileBackend> source, std::shared_ptr<FileBackend> destination, bool move)
    : m_source(std::make_shared<WatchedBackend>(source)),
      m_destination(destination == source ? m_source : std::make_shared<WatchedBackend>(std::move(destination))),
      m_move(move),
      m_drafts(m_destination->identity())
{
}

TransferResult FileTransfer::run(const std::vector<FileEntry>& items, const QByteArray& directory)
{
    try {
        // Renaming needs no measuring, as no contents pass through this class.
        if (m_move && isOneBackend())
            moveWithinBackend(items, directory);
        else
            copyItems(items, directory);
    } catch (const TransferCancelled&) {
        m_result.cancelled = true;
    } catch (const ConnectionGone&) {
    } catch (const std::exception& error) {
        record(describe(error), error);
    }
    // Asked after every way of ending, since a loss may have been recorded as an ordinary line
    // without unwinding the run.
    if (isConnectionGone())
        tellLoss();
    m_result.leftovers = m_drafts.left();
    return m_result;
}

/// In the line that tells of the loss, also what is left undone by it.
void FileTransfer::tellLoss()
{
    if (!m_lossLine) {
        m_lossLine = m_result.errors.size();
        m_result.errors << Tr::tr("Verbindung verloren: %1")
                               .arg(m_destination->isLost() ? m_destination->loss() : m_source->loss());
    }
    // With 10 files in total, 4 done and 1 passed over, 5 are reported as not tried. What was
    // refused or skipped without counting as done must be in m_passedOver, or it would appear
    // here.
    if (const qint64 untried = m_progress.totalFiles - m_progress.doneFiles - m_passedOver; untried > 0)
        m_result.errors[*m_lossLine] += Tr::tr("; %1 nicht versucht").arg(untried);
}

bool FileTransfer::isOneBackend() const
{
    return m_source->identity() == m_destination->identity();
}

bool FileTransfer::cannotCopyIntoItself(const FileEntry& item, const QByteArray& directory) const
{
    // Compares paths only; a destination that is reached through a link is found by the markers in
    // measure() and liesInSource().
    return isOneBackend() && isFolder(item) && RemotePath::isWithin(directory, item.path);
}

void FileTransfer::moveWithinBackend(const std::vector<FileEntry>& items, const QByteArray& directory)
{
    // Here an item counts as one, whatever a folder holds, because it is renamed as a whole.
    m_progress.totalFiles = std::ssize(items);
    for (const FileEntry& item : items) {
        checkCancelled();
        if (cannotCopyIntoItself(item, directory)) {
            refuseIntoItself(item);
            ++m_passedOver;
        } else if (RemotePath::join(directory, item.name) == item.path) {
            ++m_result.skipped;
            ++m_passedOver;
        } else {
            moveItem(item, directory);
        }
    }
}

void FileTransfer::moveItem(const FileEntry& item, const QByteArray& directory)
{
    m_progress.currentName = item.displayName();
    onProgress(m_progress);

    QByteArray target = RemotePath::join(directory, item.name);
    std::optional<FileEntry> existing = m_destination->stat(target);
    if (existing) {
        // The paths differ, yet both folders may be one, as when /a/x is moved to /link and /link
        // leads to /a. The entry found is then the item itself, and replacing it would destroy it.
        const bool isThere = m_source->realPath(RemotePath::parent(item.path)) == m_source->realPath(directory);
        const ConflictChoice choice = isThere ? ConflictChoice::skip : askConflict(item, *existing);
        if (choice == ConflictChoice::skip) {
            ++m_result.skipped;
            ++m_passedOver;
            return;
        }
        if (choice == ConflictChoice::keepBoth) {
            target = uniqueTarget(item.name, directory);
            // The new name is free, so the step below must be a plain rename.
            existing.reset();
        }
    }

    std::optional<FileEntry> displaced;
    m_result.copiedFiles += attempt([&] {
        if (existing)
            displaced = moveOver(item, *existing);
        else
            m_source->rename(item.path, target);
    });
    // Counts failed moves too: the item has been tried.
    ++m_progress.doneFiles;
    onProgress(m_progress);
    // The old entry goes only after the new one has taken its place.
    if (displaced)
        removeAside(*displaced);
}

/// Gives the old entry if it had to be set aside.
std::optional<FileEntry> FileTransfer::moveOver(const FileEntry& item, const FileEntry& existing)
{
    // The one-step rename is tried for two regular files only. If the backend cannot do it,
    // nothing has happened yet and the swap below takes over.
    if (item.kind == Kind::file && existing.kind == Kind::file && m_source->renameOver(item.path, existing.path))
        return std::nullopt;
    // Asked before the swap: a link that works now must still work once the old entry is aside, or
    // its target went with it. A link that was dead already only has to exist itself.
    const bool isLiveLink = item.kind == Kind::symlink && m_source->resolve(item.path);
    return Replacement::swapIn(*m_source, item.path, existing, [&] { requireSource(item, isLiveLink); });
}

void FileTransfer::copyItems(const std::vector<FileEntry>& items, const QByteArray& directory)
{
    const QSet<QByteArray> aroundDestination = measure(items, directory);
    for (const FileEntry& item : items) {
        checkCancelled();
        // liesInSource() and mergeFolder() compare with m_root, and removeCopiedSources() empties
        // what m_copied lists, so both must belong to this item alone.
        m_root = item;
        m_copied.clear();
        if (cannotCopyIntoItself(item, directory) || aroundDestination.contains(item.path))
            refuseIntoItself(item);
        else if (copyItem(item, directory) && m_move)
            removeCopiedSources();
    }
}

/// Fills in the totals. On its way it learns which items hold the destination, and gives their paths.
QSet<QByteArray> FileTransfer::measure(const std::vector<FileEntry>& items, const QByteArray& directory)
{
    QSet<QByteArray> aroundDestination;
    std::optional<FolderMarker> marker;
    for (const FileEntry& item : items) {
        count(item, m_progress.totalFiles, m_progress.totalBytes);
        if (!isFolder(item))
            continue;
        // Made for the first folder and shared by the later ones; plain files cannot hold the
        // destination.
        if (!marker)
            marker.emplace(*m_destination, directory, m_drafts);
        const qint64 filesBefore = m_progress.totalFiles;
        FileOps::walk(item.path, *m_source, m_stop.get_token(), [&](const FileEntry& entry) {
            // Meeting the marker inside an item proves that the destination lies in it, even if
            // the paths do not show it.
            if (marker->is(entry))
                aroundDestination << item.path;
            else if (entry.kind != Kind::other)
                count(entry, m_progress.totalFiles, m_progress.totalBytes);
        });
        // A folder that is to be refused is dealt with as soon as it is.
        if (cannotCopyIntoItself(item, directory) || aroundDestination.contains(item.path))
            m_passedOver += m_progress.totalFiles - filesBefore;
    }
    marker.reset();
    onProgress(m_progress);
    return aroundDestination;
}

bool FileTransfer::copyItem(const FileEntry& item, const QByteArray& directory)
{
    checkCancelled();
    // Following such a link could copy a tree from outside the item, or run in circles.
    if (item.isDirectoryLike() && !isFolder(item))
        return refuse(item, Tr::tr("Verknüpfung auf einen Ordner übersprungen"));

    const QByteArray target = RemotePath::join(directory, item.name);
    // Copying an entry onto its own path makes a second one beside it under a free name.
    if (isOneBackend() && target == item.path)
        return copyBeside(item, directory);
    std::optional<FileEntry> existing;
    if (!isFolder(item) && m_source->isLocal()) {
        // The source opens at no cost, so the look at the target can go with its creation: one round trip, not two.
        try {
            // A name that is taken comes back as an exception, and the conflict is then handled as
            // if stat() had found it. Neither exception type may derive from Error, or attempt()
            // in copyFile() would turn it into a line.
            return copyFile(item, target, std::nullopt, false);
        } catch (const TargetFile::Taken& taken) {
            existing = taken.existing;
        } catch (const TargetFile::LookFailed& failed) {
            std::rethrow_exception(failed.error);
        }
    } else if (existing = m_destination->stat(target); !existing) {
        return create(item, target);
    }
    // Two folders are merged without a question; conflicts are asked about for their contents
    // instead.
    if (isFolder(item) && existing->isDirectoryLike())
        return mergeFolder(item, *existing);

    switch (askConflict(item, *existing)) {
    case ConflictChoice::keepBoth: return copyBeside(item, directory);
    case ConflictChoice::replace:
        return isFolder(item) ? replaceWithFolder(item, *existing) : copyFile(item, target, existing, true);
    default: return skip(item);
    }
}

bool FileTransfer::copyBeside(const FileEntry& item, const QByteArray& directory)
{
    return create(item, uniqueTarget(item.name, directory));
}

bool FileTransfer::create(const FileEntry& item, const QByteArray& path)
{
    return isFolder(item) ? createFolder(item, path) : copyFile(item, path, std::nullopt, true);
}

bool FileTransfer::createFolder(const FileEntry& item, const QByteArray& path)
{
    const auto make = [&] {
        try {
            m_destination->makeDirectory(path);
        } catch (const FileBackendError& error) {
            // The path may be a scratch name that means nothing to the user, so the error is told
            // of the item.
            throw error.about(item.displayName());
        }
    };
    if (!attempt(make))
        return false;
    const std::optional<quint32> mode = item.permissions();
    // Closed to others from the start, but open to us until the contents are in.
    if (mode)
        trySetPermissions(*m_destination, path, *mode | 0700);
    // Runs however the copying ends, also by a cancel. A folder with 0555 is 0755 while it is
    // filled and gets 0555 afterwards; one with 0755 needs no second call.
    const auto setExactMode = qScopeGuard([&] {
        if (mode && *mode != (*mode | 0700))
            trySetPermissions(*m_destination, path, *mode);
    });
    return copyDirectoryContents(item, path);
}

bool FileTransfer::mergeFolder(const FileEntry& item, const FileEntry& existing)
{
    // From outside, a way into the source leads either through a link or through the source's own name.
    const bool isRoot = item.path == m_root.path;
    // The existing folder is the very item being copied, reached by another path. At the top, a
    // copy goes beside it and a move has nothing to do; further down, the copy would feed on
    // itself.
    if (item.name == m_root.name && liesInSource(existing.path, false)) {
        if (!isRoot)
            return refuseIntoItself(item);
        return m_move ? skip(item) : copyBeside(item, RemotePath::parent(existing.path));
    }
    // A link in the destination may lead to any folder below the source, so the whole tree is
    // searched.
    if (existing.kind == Kind::symlink && liesInSource(existing.path, true))
        return refuseIntoItself(item);
    return copyDirectoryContents(item, existing.path);
}

bool FileTransfer::replaceWithFolder(const FileEntry& item, const FileEntry& existing)
{
    // The new folder grows beside the old one, which stays untouched until the copy is complete.
    const QByteArray draft = Replacement::scratchPath(RemotePath::parent(existing.path));
    // Noted before the folder exists, so that a draft cut off by a lost connection is still listed
    // among the leftovers.
    m_drafts.begin(draft, true);
    // Undoes an unfinished replacement: files copied into the draft no longer count, and the draft
    // stays noted unless it could be swept away.
    auto discard = qScopeGuard([&, copiedBefore = m_result.copiedFiles] {
        m_result.copiedFiles = copiedBefore;
        if (Leftover{{}, draft, true}.sweep(*m_destination))
            m_drafts.end(draft);
    });
    if (!createFolder(item, draft))
        return refuse(item, Tr::tr("nicht vollständig kopiert, daher nicht ersetzt"));

    FileEntry displaced;
    const auto confirm = [&] { requireSource(item, false); };
    if (!attempt([&] { displaced = Replacement::swapIn(*m_destination, draft, existing, confirm); }))
        return false;
    // From here the draft's contents are the user's folder, so the guard must not fire any more.
    discard.dismiss();
    m_drafts.end(draft);
    removeAside(displaced);
    return true;
}

bool FileTransfer::copyDirectoryContents(const FileEntry& item, const QByteArray& path)
{
    FileOps::checkDepth(item.path);
    std::vector<FileEntry> children;
    // An incomplete listing must fail here, or the folder would pass as completely copied.
    if (!attempt([&] { children = m_source->listCompletely(item.path); }))
        return false;
    sortInListingOrder(children);

    bool complete = true;
    for (const FileEntry& child : children)
        complete &= copyItem(child, path);
    if (m_move)
        m_copied.push_back(item);
    return complete;
}

bool FileTransfer::copyFile(const FileEntry& item, const QByteArray& path, const std::optional<FileEntry>& existing,
                            bool isLookedAt)
{
    m_progress.currentName = item.displayName();
    onProgress(m_progress);

    FileEntry content;
    std::unique_ptr<FileReader> reader;
    std::optional<TargetFile> target;
    bool isSource = false;
    const bool opened = attempt([&] {
        // Looked at before opening, because opening a pipe could block for ever.
        content = m_source->statTarget(item.path);
        if (content.isSpecial() || isFolder(content))
            throw FileBackendError::notRegular(item.displayName());
        reader = m_source->openForReading(item.path);
        const TargetFile::Source from{*m_source, item, content};
        if (isLookedAt)
            target.emplace(*m_destination, m_drafts, path, existing, from);
        else
            target.emplace(*m_destination, m_drafts, path, from);
        // Through links the target may turn out to be the source file itself; writing to it would
        // destroy what is being read, so it is skipped.
        isSource = target->isSource();
        // A different path means that a link led elsewhere. If that place is a folder of the
        // source tree, the copy would overwrite a file that is itself to be copied.
        const bool leadsElsewhere = target->path() != path;
        if (!isSource && leadsElsewhere && isFolder(m_root) && liesInSource(RemotePath::parent(target->path()), true))
            throw FileBackendError(item.displayName(), Tr::tr("Das Ziel gehört zur Quelle und wird nicht ersetzt"));
    });
    if (!opened) {
        // A file that could not be opened counts as done, or tellLoss() would report it as not
        // tried.
        ++m_progress.doneFiles;
        return false;
    }
    return isSource ? skip(item) : fillFile(item, content, *reader, *target);
}

bool FileTransfer::fillFile(const FileEntry& item, const FileEntry& content, FileReader& reader, TargetFile& target)
{
    // A link was measured by its own size.
    const quint64 size = item.kind == Kind::symlink ? std::max(item.size, content.size) : item.size;
    // A link of 20 bytes to a file of 5000 was measured as 20, so 4980 are added. For other
    // entries the difference is zero.
    m_progress.totalBytes = saturatingSum(m_progress.totalBytes, size - item.size);
    // Taken before the first byte is written, as countWritten() moves doneBytes on during the
    // copy.
    const quint64 doneAfterwards = saturatingSum(m_progress.doneBytes, size);

    bool copied = false;
    bool isPlacing = false;
    quint64 written = 0;
    std::optional<FileEntry> displaced;
    try {
        StreamCopy copy(reader, target.writer(), content.size, StreamCopy::Pace::between(*m_source, *m_destination));
        written = copy.run(
            m_stop.get_token(), [this](qsizetype count) { countWritten(count); },
            [&](quint64 size) { target.finish(size); });
        target.complete(written);
        // From here errors come from placing the file, which decides how the line below is worded.
        isPlacing = true;
        copied = place(item, target, written, displaced);
        m_result.skipped += !copied;
    } catch (const Error& error) {
        // Comes before the line is written, because the line names whatever could not be removed.
        const std::optional<QByteArray> leftover = target.discard();
        // The failures of writing name their step, those of placing the file name the file already.
        QString line = isPlacing ? error.description() : item.displayName() + ": " + error.description();
        if (leftover)
            line += Tr::tr(" (der Rest \"%1\" wird beim nächsten Verbinden entfernt)")
                        .arg(RemotePath::displayName(*leftover));
        // Writing went straight into the existing file, whose old contents are partly gone, so the
        // user is told even after a cancel.
        if (target.isInPlace())
            record(item.displayName() + ": " + Tr::tr("nur zum Teil überschrieben (%1)").arg(error.description()),
                   error);
        else if (!m_stop.stop_requested() || leftover)
            record(line, error);
    }

    // A file that failed or came out short still moves the progress by its full size; the maximum
    // keeps it from going back when more was written than expected.
    m_progress.doneBytes = std::max(m_progress.doneBytes, doneAfterwards);
    ++m_progress.doneFiles;
    m_result.copiedFiles += copied;
    onProgress(m_progress);
    if (displaced)
        removeAside(*displaced);
    // The error above may have been a cancel or a loss in disguise; this ends the run instead of
    // going on to the next file.
    if (!copied)
        checkCancelled();
    return copied && (!m_move || noteForRemoval(item, content, target, written));
}

/// Adds a file to what a move removes, unless there is a doubt that its copy can stand in for it.
bool FileTransfer::noteForRemoval(const FileEntry& item, const FileEntry& content, const TargetFile& target,
                                  quint64 written)
{
    if (target.mayBeSource()) {
        keepSource(item.displayName(), Tr::tr("Quelle und Ziel sind womöglich dieselbe Datei"));
        return false;
    }
    // Only a shorter copy is doubted here; a source that has grown meanwhile is caught by
    // removeIfUnchanged().
    if (written < content.size) {
        keepSource(item.displayName(), Tr::tr("Die Kopie ist kürzer als erwartet"));
        return false;
    }
    // For a link the link goes and its target stays. For a file the fresh look from copyFile() is
    // kept, since removeIfUnchanged() compares with it and the listing may be older.
    m_copied.push_back(item.kind == Kind::symlink ? item : content);
    return true;
}

/// Whether a folder of the destination is the item that is being copied or, if asked, any folder below it.
bool FileTransfer::liesInSource(const QByteArray& folder, bool atAnyDepth)
{
    const FolderMarker marker(*m_destination, folder, m_drafts);
    // Looks into the item's own folder alone, which is enough to tell whether the two are the
    // same.
    if (!atAnyDepth)
        return marker.isSeenIn(*m_source, m_root.path);
    bool seen = false;
    FileOps::walk(m_root.path, *m_source, m_stop.get_token(),
                  [&](const FileEntry& entry) { seen |= marker.is(entry); });
    return seen;
}

/// For the moment when an old entry has been set aside: if the item went with it, it must not be deleted.
void FileTransfer::requireSource(const FileEntry& item, bool followLink) const
{
    // With followLink a link whose target has gone counts as missing; without it the link itself
    // is enough.
    if (!(followLink ? m_source->resolve(item.path) : m_source->stat(item.path)))
        throw FileBackendError(item.displayName(), Tr::tr("Das Ziel enthält die Quelle und wird nicht ersetzt"));
}

void FileTransfer::removeCopiedSources()
{
    std::optional<QString> firstFailure;
    bool isLoss = false;
    // Files come before the folder that holds them. After a failure the others are still tried,
    // but only the first is reported: a file that stays makes its folders fail as well.
    for (const FileEntry& copied : m_copied) {
        try {
            checkCancelled();
            removeIfUnchanged(copied);
        } catch (const Error& error) {
            if (!firstFailure) {
                firstFailure = error.description();
                isLoss = isConnectionLoss(error);
            }
            if (m_stop.stop_requested() || isConnectionLoss(error))
                break;
        }
    }
    if (firstFailure) {
        // Points at the line that keepSource() is about to add, so it must be set first.
        // tellLoss() then extends that line instead of adding another.
        if (isLoss && !m_lossLine)
            m_lossLine = m_result.errors.size();
        keepSource(m_root.displayName(), *firstFailure);
        checkCancelled();
    }
}

void FileTransfer::removeIfUnchanged(const FileEntry& copied)
{
    // Needs no comparison: a folder in which something new has appeared is not empty, and its
    // removal fails.
    if (isFolder(copied))
        return m_source->removeDirectory(copied.path);
    const std::optional<FileEntry> now = m_source->stat(copied.path);
    // Whoever wrote to the file after it was copied would lose that change, so a different kind,
    // size or date keeps it.
    if (now && (now->kind != copied.kind || now->size != copied.size || now->modified != copied.modified))
        throw FileBackendError(copied.displayName(), Tr::tr("inzwischen geändert"));
    m_source->removeFile(copied.path);
}

/// Runs a step whose failure is a line in the result and no reason to end the run.
bool FileTransfer::attempt(const std::function<void()>& step)
{
    try {
        step();
        // A cancel must get past the handler for Error below; ConnectionGone is no Error and
        // passes by itself.
        return true;
    } catch (const TransferCancelled&) {
        throw;
    } catch (const Error& error) {
        record(error.description(), error);
        return false;
    }
}

/// A connection that is gone gets one line, from the request that found out first.
void FileTransfer::record(const QString& line, const std::exception& cause)
{
    // Later requests fail for the same reason, so once m_lossLine is set their lines are dropped.
    if (isConnectionLoss(cause)) {
        if (m_lossLine)
            return;
        m_lossLine = m_result.errors.size();
    }
    m_result.errors << line;
}

bool FileTransfer::isConnectionGone() const
{
    return m_source->isLost() || m_destination->isLost();
}

bool FileTransfer::refuse(const FileEntry& item, const QString& reason)
{
    m_result.errors << item.displayName() + ": " + reason;
    return false;
}

bool FileTransfer::refuseIntoItself(const FileEntry& item)
{
    return refuse(item, Tr::tr("Ordner kann nicht in sich selbst kopiert werden"));
}

bool FileTransfer::skip(const FileEntry& item)
{
    ++m_result.skipped;
    const auto countDone = [this](const FileEntry& entry) { count(entry, m_progress.doneFiles, m_progress.doneBytes); };
    // What is skipped counts as done, files below a folder included, so that the progress can
    // still reach its total.
    countDone(item);
    if (isFolder(item))
        FileOps::walk(item.path, *m_source, m_stop.get_token(), countDone);
    onProgress(m_progress);
    return false;
}

void FileTransfer::keepSource(const QString& name, const QString& reason)
{
    m_result.errors << Tr::tr("%1: kopiert, Quelle nicht gelöscht (%2)").arg(name, reason);
}

void FileTransfer::countWritten(qsizetype count)
{
    m_progress.doneBytes = saturatingSum(m_progress.doneBytes, count);
    // Every block is added to the progress, but it is reported at most once per interval.
    if (m_nextReport.hasExpired()) {
        m_nextReport.setRemainingTime(reportInterval);
        onProgress(m_progress);
    }
}

void FileTransfer::checkCancelled() const
{
    // A cancel is looked at first, so a run that is both cancelled and cut off ends as cancelled.
    TransferCancelled::throwIfRequested(m_stop.get_token());
    if (isConnectionGone())
        throw ConnectionGone();
}

} // namespace qm
