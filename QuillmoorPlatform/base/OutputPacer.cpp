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
/// Long enough for what one source sends after a long hold to have arrived, short enough never to slow the background
/// share down: it takes in a megabyte or two each second.
constexpr auto resumeInterval = 50ms;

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

void OutputPacer::resumeInTurn(std::function<bool()> resume)
{
    const std::lock_guard lock(m_mutex);
    m_resumes.push_back(std::move(resume));
    if (!std::exchange(m_isResuming, true))
        scheduleResume();
}

void OutputPacer::scheduleResume()
{
    const auto since =
        m_sinceResume.isValid() ? std::chrono::nanoseconds(m_sinceResume.nsecsElapsed()) : resumeInterval;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(resumeInterval - since, 0ns));
    QMetaObject::invokeMethod(
        &m_context, [this, wait] { QTimer::singleShot(wait, Qt::PreciseTimer, &m_context, [this] { resumeNext(); }); },
        Qt::QueuedConnection);
}

void OutputPacer::resumeNext()
{
    std::unique_lock lock(m_mutex);
    while (!m_resumes.empty()) {
        const std::function<bool()> resume = std::move(m_resumes.front());
        m_resumes.pop_front();
        lock.unlock();
        const bool resumed = resume();
        lock.lock();
        if (resumed) {
            m_sinceResume.start();
            break;
        }
    }
    m_isResuming = !m_resumes.empty();
    if (m_isResuming)
        scheduleResume();
}

} // namespace qm
