#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace qm {

/// Shares a thread's event loop among the streams of output that flood it, so that keys and painting never wait long,
/// however many streams there are: a turn of the loop spends a few milliseconds on output at most, and the streams
/// take their turns in the order in which they asked. Output that ends a quiet spell, such as the echo of a key, goes
/// before the floods. Streams that nobody sees get a small share now and then, which holds their programs back.
class OutputPacer {
public:
    enum class Urgency { background, inTurn, first };

    /// The pacer of the calling thread, which must run an event loop and outlive every user of the pacer.
    static OutputPacer& ofThisThread();

    /// Calls the delivery on the pacer's thread in this or a later turn of its loop. Callable from any thread.
    void schedule(std::function<void()> delivery, Urgency urgency = Urgency::inTurn);
    /// Lets the source of a stream that nobody sees go on again, once the streams that asked before have had their
    /// turn, a while apart: sources held back together would otherwise all come back at once and take every
    /// processor from this thread. `resume` says whether it let a source go; if not, the next one goes at once.
    /// Callable from any thread; `resume` runs on the pacer's.
    void resumeInTurn(std::function<bool()> resume);

private:
    using Queue = std::deque<std::function<void()>>;

    void post();
    void run();
    void deliver(Queue& queue, std::chrono::nanoseconds budget, std::unique_lock<std::mutex>& lock);
    void scheduleResume();
    void resumeNext();

    QObject m_context;
    std::mutex m_mutex;
    Queue m_waiting;
    Queue m_background;
    QElapsedTimer m_sinceBackground;
    /// A run is waiting for its turn, or under way.
    bool m_isPosted = false;
    /// A run is due when the background's next share is.
    bool m_isTimed = false;
    std::deque<std::function<bool()>> m_resumes;
    QElapsedTimer m_sinceResume;
    /// The next of the resumes is due.
    bool m_isResuming = false;
};

} // namespace qm
