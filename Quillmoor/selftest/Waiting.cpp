/*
 * Polls a condition from a coroutine, so the event loop keeps running between two tests.
 */
#include "Quillmoor/selftest/Waiting.h"

#include <QDeadlineTimer>

namespace qm::selftest {

QCoro::Task<bool> detail::poll(std::function<bool()> condition, Duration limit)
{
    const QDeadlineTimer deadline(limit);
    while (!deadline.hasExpired()) {
        if (condition())
            co_return true;
        co_await delay(100ms);
    }
    // With a limit of 0 this is the only test.
    co_return condition();
}

} // namespace qm::selftest
