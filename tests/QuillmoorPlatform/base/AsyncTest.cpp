/*
 * Checks how results and errors travel from background work or a promise to a waiting coroutine.
 * await() bridges plain test code and coroutines by waiting for a task to finish.
 */
#include "QuillmoorPlatform/base/Async.h"

#include "QuillmoorPlatform/base/Files.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

QCoro::Task<bool> workIsElsewhereAndResumesHere()
{
    const auto here = std::this_thread::get_id();
    auto work = inBackground([] { return std::this_thread::get_id(); });
    const auto there = co_await work;
    co_return (there != here) && (std::this_thread::get_id() == here);
}

TEST(Async, BackgroundWorkComesBackToTheCallingThread)
{
    // Which thread resumes may depend on timing, so a single round would prove little.
    for (int round = 0; round < 200; ++round)
        ASSERT_TRUE(await(workIsElsewhereAndResumesHere()));
}

TEST(Async, BackgroundErrorsKeepTheirType)
{
    const auto error = thrownBy<FileError>([] { await(inBackground([] { readRegularFile("/missing"); })); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
}

TEST(Promise, TheFirstAnswerWinsAndArrivesThroughTheEventLoop)
{
    const Promise<std::unique_ptr<int>> promise;
    auto result = promise.result();
    EXPECT_TRUE(promise.resolve(std::make_unique<int>(1)));
    EXPECT_FALSE(promise.resolve(std::make_unique<int>(2)));
    // Already answered, yet not ready: the result is delivered only once await() lets the event
    // loop run.
    EXPECT_FALSE(result.isReady());
    EXPECT_EQ(*await(std::move(result)), 1);
}

TEST(Promise, DroppingItUnansweredReleasesTheWaiter)
{
    // The temporary promise dies at the end of this statement, so the waiter must get an error
    // instead of waiting forever.
    auto result = Promise<bool>().result();
    EXPECT_THROW(await(std::move(result)), BrokenPromise);
}

} // namespace
} // namespace qm::test
