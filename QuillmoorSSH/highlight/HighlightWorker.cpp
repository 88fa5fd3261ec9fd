#include "QuillmoorSSH/highlight/HighlightWorker.h"

namespace qm {
namespace {

/// What is smaller, and comes while nothing waits, is coloured at once: the way through the worker would only delay it.
constexpr qsizetype smallChunk = 4 << 10;
/// The worker may lag behind this much before the owner waits for it.
constexpr qsizetype waitingLimit = 256 << 10;

} // namespace

struct HighlightWorker::Shared {
    explicit Shared(Show show) : show(std::move(show)) {}

    /// Nothing is on its way through the worker, so the owner may use the highlighter itself.
    bool isIdle() const { return !isBusy && waiting.empty() && colored.isEmpty(); }
    void showColored();

    const Show show;
    std::mutex mutex;
    std::condition_variable changed;
    /// The worker's while it is busy or has chunks waiting, else the owner's.
    TerminalHighlighter highlighter;
    std::deque<QByteArray> waiting;
    qsizetype waitingSize = 0;
    bool isBusy = false;
    /// Coloured on the worker and not yet shown.
    QByteArray colored;
    bool isScheduled = false;
    bool inBackground = false;
    bool stopping = false;
};

void HighlightWorker::Shared::showColored()
{
    std::unique_lock lock(mutex);
    isScheduled = false;
    const QByteArray shown = std::exchange(colored, {});
    lock.unlock();
    if (!shown.isEmpty())
        show(shown);
}

HighlightWorker::HighlightWorker(Show show)
    : m_shared(std::make_shared<Shared>(std::move(show))),
      m_pacer(OutputPacer::ofThisThread())
{
}

HighlightWorker::~HighlightWorker()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void HighlightWorker::process(const QByteArray& chunk)
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    if (shared.isIdle() && chunk.size() < smallChunk) {
        lock.unlock();
        return shared.show(shared.highlighter.process(chunk));
    }
    shared.waiting.push_back(chunk);
    shared.waitingSize += chunk.size();
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    shared.changed.notify_all();
    shared.changed.wait(lock, [&] { return shared.waitingSize < waitingLimit; });
}

void HighlightWorker::flush()
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&] { return !shared.isBusy && shared.waiting.empty(); });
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

void HighlightWorker::run()
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.changed.wait(lock, [&] { return shared.stopping || !shared.waiting.empty(); });
        if (shared.stopping)
            return;
        const std::deque<QByteArray> chunks = std::exchange(shared.waiting, {});
        shared.waitingSize = 0;
        shared.isBusy = true;
        shared.changed.notify_all();
        lock.unlock();

        QByteArray colored;
        for (const QByteArray& chunk : chunks)
            colored += shared.highlighter.process(chunk);

        lock.lock();
        shared.isBusy = false;
        shared.colored += colored;
        if (!std::exchange(shared.isScheduled, true)) {
            const auto urgency = shared.inBackground ? OutputPacer::Urgency::background : OutputPacer::Urgency::inTurn;
            m_pacer.schedule(
                [weak = std::weak_ptr(m_shared)] {
                    if (const std::shared_ptr<Shared> alive = weak.lock())
                        alive->showColored();
                },
                urgency);
        }
        shared.changed.notify_all();
    }
}

} // namespace qm
