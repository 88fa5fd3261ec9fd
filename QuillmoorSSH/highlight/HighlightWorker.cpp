#include "QuillmoorSSH/highlight/HighlightWorker.h"

#include "QuillmoorPlatform/base/BatchThread.h"

namespace qm {
namespace {

/// What is smaller, and comes while nothing waits, is coloured at once: the way through the worker would only delay it.
constexpr qsizetype smallChunk = 4 << 10;
/// The worker may lag behind this much before the writer of the output is held up.
constexpr qsizetype waitingLimit = 256 << 10;

QByteArray joined(std::vector<QByteArray>& pieces)
{
    if (pieces.size() == 1)
        return std::move(pieces.front());
    QByteArray whole;
    for (const QByteArray& piece : pieces)
        whole += piece;
    return whole;
}

} // namespace

struct HighlightWorker::Shared {
    Shared(Show show, std::function<void()> caughtUp, Colour colour)
        : show(std::move(show)),
          caughtUp(std::move(caughtUp)),
          colour(std::move(colour))
    {
    }

    /// Nothing is on its way through the worker, so the owner may use the highlighter itself.
    bool isIdle() const { return !isBusy && waiting.empty() && colored.empty(); }
    QByteArray colourOf(const QByteArray& chunk)
    {
        return colour ? colour(highlighter, chunk) : highlighter.process(chunk);
    }
    void showColored();

    const Show show;
    const std::function<void()> caughtUp;
    const Colour colour;
    std::mutex mutex;
    std::condition_variable hasWork;
    std::condition_variable isDone;
    /// The worker's while it is busy or has chunks waiting, else the owner's.
    TerminalHighlighter highlighter;
    std::deque<QByteArray> waiting;
    /// What waits or is being coloured.
    qsizetype backlog = 0;
    bool isBusy = false;
    bool isAsleep = false;
    /// Coloured on the worker and not yet shown.
    std::vector<QByteArray> colored;
    bool isScheduled = false;
    bool inBackground = false;
    bool isFlushing = false;
    /// The owner was told that the worker is far behind, and is to be told when it has caught up.
    bool isBehind = false;
    bool hasCaughtUp = false;
    bool stopping = false;
};

void HighlightWorker::Shared::showColored()
{
    std::vector<QByteArray> pieces;
    std::unique_lock lock(mutex);
    isScheduled = false;
    pieces.swap(colored);
    const bool tellsCaughtUp = std::exchange(hasCaughtUp, false);
    lock.unlock();
    if (const QByteArray shown = joined(pieces); !shown.isEmpty())
        show(shown);
    if (tellsCaughtUp && caughtUp)
        caughtUp();
}

HighlightWorker::HighlightWorker(Show show, std::function<void()> caughtUp, Colour colour)
    : m_shared(std::make_shared<Shared>(std::move(show), std::move(caughtUp), std::move(colour))),
      m_pacer(OutputPacer::ofThisThread())
{
}

HighlightWorker::~HighlightWorker()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->hasWork.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

bool HighlightWorker::process(const QByteArray& chunk)
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    if (shared.isIdle() && chunk.size() < smallChunk) {
        lock.unlock();
        shared.show(shared.colourOf(chunk));
        return true;
    }
    shared.waiting.push_back(chunk);
    shared.backlog += chunk.size();
    const bool isBehind = shared.backlog >= waitingLimit;
    shared.isBehind = shared.isBehind || isBehind;
    const bool wakes = std::exchange(shared.isAsleep, false);
    lock.unlock();
    // The worker is woken only when it sleeps: each wake may cost this thread its turn on a busy machine.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    else if (wakes)
        shared.hasWork.notify_one();
    return !isBehind;
}

void HighlightWorker::flush()
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    shared.isFlushing = true;
    shared.isDone.wait(lock, [&] { return !shared.isBusy && shared.waiting.empty(); });
    shared.isFlushing = false;
    lock.unlock();
    shared.showColored();
}

void HighlightWorker::setInBackground(bool inBackground)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->inBackground = inBackground;
}

void HighlightWorker::setEnabled(bool enabled)
{
    flush();
    m_shared->highlighter.setEnabled(enabled);
}

void HighlightWorker::setRules(TerminalHighlighter::Rules rules)
{
    flush();
    m_shared->highlighter.setRules(rules);
}

void HighlightWorker::restart(bool tmuxSession)
{
    flush();
    m_shared->highlighter.restart(tmuxSession);
}

// The lock is held only to hand queues over: the owner's thread takes it for every slice of a flood.
void HighlightWorker::run()
{
    Shared& shared = *m_shared;
    std::deque<QByteArray> chunks;
    BatchThread policy;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.isAsleep = shared.waiting.empty() && !shared.stopping;
        shared.hasWork.wait(lock, [&] { return shared.stopping || !shared.waiting.empty(); });
        shared.isAsleep = false;
        if (shared.stopping)
            return;
        chunks.swap(shared.waiting);
        shared.isBusy = true;
        const bool isHidden = shared.inBackground;
        lock.unlock();
        policy.follow(isHidden);

        QByteArray colored;
        qsizetype taken = 0;
        for (const QByteArray& chunk : chunks) {
            colored += shared.colourOf(chunk);
            taken += chunk.size();
        }
        chunks.clear();

        lock.lock();
        shared.isBusy = false;
        shared.backlog -= taken;
        shared.colored.push_back(std::move(colored));
        if (shared.isBehind && shared.backlog < waitingLimit) {
            shared.isBehind = false;
            shared.hasCaughtUp = true;
        }
        const bool schedules = !std::exchange(shared.isScheduled, true);
        const auto urgency = shared.inBackground ? OutputPacer::Urgency::background : OutputPacer::Urgency::inTurn;
        const bool endsFlush = shared.isFlushing && shared.waiting.empty();
        lock.unlock();
        if (schedules) {
            m_pacer.schedule(
                [weak = std::weak_ptr(m_shared)] {
                    if (const std::shared_ptr<Shared> alive = weak.lock())
                        alive->showColored();
                },
                urgency);
        }
        if (endsFlush)
            shared.isDone.notify_one();
        lock.lock();
    }
}

} // namespace qm
