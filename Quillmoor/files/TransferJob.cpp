/*
 * Runs a file transfer on a background thread and mirrors its state on the main thread. Progress
 * crosses over through a slot guarded by a mutex and is picked up at intervals; conflict questions
 * cross as queued calls while the worker blocks on a future. The rest of the job's state, such as
 * the cancel flag and the open answer, belongs to the main thread and has no lock.
 */
#include "Quillmoor/files/TransferJob.h"

#include "Quillmoor/files/FileTexts.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace qm {

namespace {

constexpr std::chrono::milliseconds progressInterval{50};
constexpr double secondsBeforeRate = 0.3;
constexpr int exitGraceMilliseconds = 3000;

/// The jobs that have not been destroyed, which only the main thread touches.
QList<TransferJob*>& livingJobs()
{
    static QList<TransferJob*> jobs;
    return jobs;
}

QString summaryOf(const TransferResult& result)
{
    if (result.cancelled)
        return Tr::tr("Abgebrochen");
    QStringList parts{Tr::tr("%1 übertragen").arg(result.copiedFiles)};
    if (result.skipped > 0)
        parts << Tr::tr("%1 übersprungen").arg(result.skipped);
    if (!result.errors.isEmpty())
        parts << Tr::tr("%1 Fehler").arg(result.errors.size());
    return parts.join(", ");
}

} // namespace

// The label is declared before the items and is therefore built first, while the list and both
// titles are still intact; only then are items and backends moved away.
TransferJob::TransferJob(End source, End destination, std::vector<FileEntry> items, QByteArray directory, bool move)
    : m_label((move ? Tr::tr("Verschiebe %1: %2 → %3") : Tr::tr("Kopiere %1: %2 → %3"))
                  .arg(FileTexts::items(items), source.title, destination.title)),
      m_items(std::move(items)),
      m_directory(std::move(directory)),
      m_transfer(std::in_place, std::move(source.backend), std::move(destination.backend), move)
{
    m_transfer->onProgress = [this](const TransferProgress& progress) { postProgress(progress); };
    m_transfer->resolve = [this](const ConflictQuestion& question) { return askAndWait(question); };
    // A static local is initialised once, so the first job makes the connection for all of them.
    // The application object has to exist by then.
    [[maybe_unused]] static const auto atExit =
        connect(qApp, &QCoreApplication::aboutToQuit, &TransferJob::cleanUpAllBeforeExit);
    livingJobs() << this;
}

TransferJob::~TransferJob()
{
    livingJobs().removeOne(this);
}

QCoro::Task<> TransferJob::run()
{
    // Held in the coroutine's frame, so the job outlives the worker, which uses it through a plain
    // pointer.
    const auto keepAlive = shared_from_this();
    m_clock.start();
    auto running = inBackground([this] {
        // Releases the semaphore however the worker leaves this block, so that the wait at exit
        // ends as soon as the worker is done.
        const QSemaphoreReleaser done(m_workerDone);
        return m_transfer->run(m_items, m_directory);
    });
    m_result = co_await running;
    m_transfer.reset();
    // Comes after the result is set, because listeners to progressed() read result(). It also
    // takes over a last report that still waits for its timer.
    takeProgress();
    emit finished();
}

void TransferJob::cancel()
{
    m_isCancelled = true;
    if (m_transfer)
        m_transfer->cancel();
    answer({ConflictChoice::cancel});
}

// Taking the promise out first means it is fulfilled once at most; setting a value twice would
// throw.
void TransferJob::answer(ConflictAnswer answer)
{
    if (const auto waiting = std::exchange(m_answer, {}))
        waiting->set_value(answer);
}

/// The process would otherwise end with half-written files lying in the destinations. All jobs stop at once and share
/// one grace, so that transfers to servers that no longer answer do not add up.
void TransferJob::cleanUpAllBeforeExit()
{
    const QList<TransferJob*> jobs = livingJobs();
    for (TransferJob* job : jobs)
        job->cancel();
    const QDeadlineTimer grace(exitGraceMilliseconds);
    // A worker that has ended has already released its semaphore and costs no time. If the first
    // job takes 2000 ms, the others share the remaining 1000.
    for (TransferJob* job : jobs)
        job->m_workerDone.tryAcquire(1, int(grace.remainingTime()));
}

// Runs on the worker and blocks it. On the main thread it would wait for an answer that only that
// thread can give.
ConflictAnswer TransferJob::askAndWait(const ConflictQuestion& question)
{
    const auto promise = std::make_shared<std::promise<ConflictAnswer>>();
    std::future<ConflictAnswer> answered = promise->get_future();
    QMetaObject::invokeMethod(this, [this, promise, question] {
        m_answer = promise;
        // cancel() may have run before this call was delivered, when no answer was open yet.
        // Without this check the worker would go on waiting.
        if (m_isCancelled)
            answer({ConflictChoice::cancel});
        else
            emit asked(question);
    });
    return answered.get();
}

void TransferJob::postProgress(const TransferProgress& progress)
{
    const std::lock_guard lock(m_postedMutex);
    // Only the report that finds the slot empty starts a timer; later ones just replace the value.
    // Of 200 reports within 50 ms, the last one is shown.
    if (!std::exchange(m_posted, progress))
        QMetaObject::invokeMethod(this,
                                  [this] { QTimer::singleShot(progressInterval, this, &TransferJob::takeProgress); });
}

void TransferJob::takeProgress()
{
    if (const std::lock_guard lock(m_postedMutex); m_posted)
        m_progress = *std::exchange(m_posted, std::nullopt);
    const double seconds = double(m_clock.elapsed()) / 1000;
    // An average since the start, left out for the first 0.3 seconds: 30 MB after 2 seconds give
    // 15 MB/s.
    if (seconds > secondsBeforeRate)
        m_bytesPerSecond = double(m_progress.doneBytes) / seconds;
    emit progressed();
}

QString TransferJob::summary() const
{
    using FileTexts::byteCount;
    if (m_result)
        return summaryOf(*m_result);
    QStringList parts{Tr::tr("%1/%2 Dateien").arg(m_progress.doneFiles).arg(m_progress.totalFiles)};
    if (m_progress.totalBytes > 0)
        parts << Tr::tr("%1 von %2").arg(byteCount(m_progress.doneBytes), byteCount(m_progress.totalBytes));
    if (m_bytesPerSecond > 0)
        parts << byteCount(quint64(m_bytesPerSecond)) + "/s";
    return parts.join(" · ");
}

} // namespace qm
