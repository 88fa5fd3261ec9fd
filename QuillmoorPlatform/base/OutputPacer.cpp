#include "QuillmoorPlatform/base/OutputPacer.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace qm {
namespace {

using namespace std::chrono_literals;

/// Well below a frame, and long enough that a single stream still runs at full speed.
constexpr auto turnBudget = 4ms;
/// Together, what nobody sees takes a tenth of the thread at most.
constexpr auto backgroundBudget = 1ms;
constexpr auto backgroundInterval = 10ms;

} // namespace

OutputPacer& OutputPacer::ofThisThread()
{
    // Never destroyed: a connection's thread may still hand over output while this thread ends.
    static thread_local auto* const pacer = new OutputPacer;
    return *pacer;
}

void OutputPacer::schedule(std::function<void()> delivery, Urgency urgency)
{
    const std::lock_guard lock(m_mutex);
    switch (urgency) {
    case Urgency::background: m_background.push_back(std::move(delivery)); break;
    case Urgency::inTurn: m_waiting.push_back(std::move(delivery)); break;
    case Urgency::first: m_waiting.push_front(std::move(delivery)); break;
    }
    if (m_isPosted || (urgency == Urgency::background && m_isTimed))
        return;
    m_isPosted = true;
    post();
}

void OutputPacer::post()
{
    // What is posted while posted events are being sent waits for the next turn, so keys and painting come between.
    QMetaObject::invokeMethod(
        &m_context, [this] { run(); }, Qt::QueuedConnection);
}

void OutputPacer::run()
{
    std::unique_lock lock(m_mutex);
    deliver(m_waiting, turnBudget, lock);
    const auto sinceBackground = [this] { return std::chrono::nanoseconds(m_sinceBackground.nsecsElapsed()); };
    if (!m_background.empty() && (!m_sinceBackground.isValid() || sinceBackground() >= backgroundInterval)) {
        m_sinceBackground.start();
        deliver(m_background, backgroundBudget, lock);
    }
    m_isPosted = !m_waiting.empty();
    if (m_isPosted) {
        post();
    } else if (!m_background.empty() && !m_isTimed) {
        m_isTimed = true;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(backgroundInterval - sinceBackground());
        QTimer::singleShot(std::max(wait, 0ms), &m_context, [this] {
            const std::lock_guard lock(m_mutex);
            m_isTimed = false;
            if (!std::exchange(m_isPosted, true))
                post();
        });
    }
}

void OutputPacer::deliver(Queue& queue, std::chrono::nanoseconds budget, std::unique_lock<std::mutex>& lock)
{
    const QDeadlineTimer deadline(budget, Qt::PreciseTimer);
    while (!queue.empty() && !deadline.hasExpired()) {
        const std::function<void()> delivery = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        delivery();
        lock.lock();
    }
}

} // namespace qm
