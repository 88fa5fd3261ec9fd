#pragma once

#include "QuillmoorSSH/files/FileTransfer.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QSemaphore>

#include <future>

namespace qm {

/// One copy or move on a thread of its own, seen from the main thread. It keeps itself alive until it has ended.
class TransferJob : public QObject, public std::enable_shared_from_this<TransferJob> {
    Q_OBJECT

public:
    /// One end of the transfer, and what the label calls it.
    struct End {
        std::shared_ptr<FileBackend> backend;
        QString title;
    };

    TransferJob(End source, End destination, std::vector<FileEntry> items, QByteArray directory, bool move);
    ~TransferJob() override;

    /// To be called once, on a job that a shared pointer holds.
    QCoro::Task<> run();
    /// An open question is answered with "cancel"; finished() follows when the transfer has cleaned up.
    void cancel();
    /// Does nothing unless a question is open.
    void answer(ConflictAnswer answer);

    const QString& label() const { return m_label; }
    const TransferProgress& progress() const { return m_progress; }
    /// Nothing while it runs.
    const std::optional<TransferResult>& result() const { return m_result; }
    /// The progress or the result in a few words.
    QString summary() const;

signals:
    void progressed();
    /// The transfer waits for answer().
    void asked(const qm::ConflictQuestion& question);
    void finished();

private:
    void postProgress(const TransferProgress& progress);
    void takeProgress();
    ConflictAnswer askAndWait(const ConflictQuestion& question);
    static void cleanUpAllBeforeExit();

    const QString m_label;
    const std::vector<FileEntry> m_items;
    const QByteArray m_directory;
    /// Dropped at the end, and with it the connections.
    std::optional<FileTransfer> m_transfer;
    bool m_isCancelled = false;
    std::shared_ptr<std::promise<ConflictAnswer>> m_answer;
    QSemaphore m_workerDone;

    /// Small files report far more often than can be shown, so only the latest report waits for the main thread.
    std::mutex m_postedMutex;
    std::optional<TransferProgress> m_posted;

    QElapsedTimer m_clock;
    TransferProgress m_progress;
    double m_bytesPerSecond = 0;
    std::optional<TransferResult> m_result;
};

} // namespace qm
