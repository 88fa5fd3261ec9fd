#pragma once

#include "QuillmoorSSH/files/FileBackend.h"
#include "QuillmoorSSH/files/TransferRecords.h"
#include "QuillmoorSSH/files/WatchedBackend.h"

#include <QDeadlineTimer>
#include <QSet>

namespace qm {

class TargetFile;

/// Copies or moves entries of one backend into a folder of another, or of the same. Whatever goes wrong, every file
/// stays whole in at least one place. A connection that is lost or falls silent ends the run with one line. One object
/// serves one run.
class FileTransfer {
public:
    FileTransfer(std::shared_ptr<FileBackend> source, std::shared_ptr<FileBackend> destination, bool move);

    /// Called on the thread of run(): twice per file, and every 0.1 s while bytes flow.
    std::function<void(const TransferProgress&)> onProgress = [](const TransferProgress&) {};
    /// Called on the thread of run() for a name that is taken; it blocks until the answer is known.
    std::function<ConflictAnswer(const ConflictQuestion&)> resolve = [](const ConflictQuestion&) {
        return ConflictAnswer{ConflictChoice::skip};
    };

    /// Blocks, so it belongs on a worker thread. It never throws: every problem is a line in the result.
    TransferResult run(const std::vector<FileEntry>& items, const QByteArray& directory);
    /// Makes run() clean up and return, once the request or question at hand is answered. From any thread.
    void cancel() { m_stop.request_stop(); }

private:
    bool isOneBackend() const;
    bool cannotCopyIntoItself(const FileEntry& item, const QByteArray& directory) const;

    void moveWithinBackend(const std::vector<FileEntry>& items, const QByteArray& directory);
    void moveItem(const FileEntry& item, const QByteArray& directory);
    std::optional<FileEntry> moveOver(const FileEntry& item, const FileEntry& existing);

    void copyItems(const std::vector<FileEntry>& items, const QByteArray& directory);
    QSet<QByteArray> measure(const std::vector<FileEntry>& items, const QByteArray& directory);

    // These say whether the item was copied completely, so that a move may remove it.
    bool copyItem(const FileEntry& item, const QByteArray& directory);
    bool copyBeside(const FileEntry& item, const QByteArray& directory);
    bool create(const FileEntry& item, const QByteArray& path);
    bool createFolder(const FileEntry& item, const QByteArray& path);
    bool mergeFolder(const FileEntry& item, const FileEntry& existing);
    bool replaceWithFolder(const FileEntry& item, const FileEntry& existing);
    bool copyDirectoryContents(const FileEntry& item, const QByteArray& path);
    bool copyFile(const FileEntry& item, const QByteArray& path, const std::optional<FileEntry>& existing,
                  bool isLookedAt);
    bool fillFile(const FileEntry& item, const FileEntry& content, FileReader& reader, TargetFile& target);
    bool place(const FileEntry& item, TargetFile& target, quint64 size, std::optional<FileEntry>& displaced);

    bool liesInSource(const QByteArray& folder, bool atAnyDepth);
    void requireSource(const FileEntry& item, bool followLink) const;
    bool noteForRemoval(const FileEntry& item, const FileEntry& content, const TargetFile& target, quint64 written);
    void removeCopiedSources();
    void removeIfUnchanged(const FileEntry& copied);

    void removeAside(const FileEntry& aside);
    ConflictChoice askConflict(const FileEntry& item, const FileEntry& existing);
    QByteArray uniqueTarget(const QByteArray& name, const QByteArray& directory);

    bool attempt(const std::function<void()>& step);
    void tellLoss();
    void record(const QString& line, const std::exception& cause);
    bool isConnectionGone() const;
    bool refuse(const FileEntry& item, const QString& reason);
    bool refuseIntoItself(const FileEntry& item);
    bool skip(const FileEntry& item);
    void keepSource(const QString& name, const QString& reason);
    void countWritten(qsizetype count);
    void checkCancelled() const;

    const std::shared_ptr<WatchedBackend> m_source;
    const std::shared_ptr<WatchedBackend> m_destination;
    const bool m_move;
    std::stop_source m_stop;

    TransferProgress m_progress;
    TransferResult m_result;
    std::optional<ConflictChoice> m_remembered;
    QDeadlineTimer m_nextReport;
    /// Files that are dealt with, though not counted as done: they are no part of what a loss leaves untried.
    qint64 m_passedOver = 0;
    /// The line that tells that a connection is gone, once there is one.
    std::optional<qsizetype> m_lossLine;
    Drafts m_drafts;

    /// The given item that is being copied.
    FileEntry m_root;
    /// In a move, what has been copied of it, as it was at the time; each folder after its contents.
    std::vector<FileEntry> m_copied;
};

} // namespace qm
