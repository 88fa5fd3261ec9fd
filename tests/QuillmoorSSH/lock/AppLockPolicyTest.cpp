/*
 * Time is passed in as instants, so the tests play through stays in the background without
 * waiting. Entering the background notes the time and raises a generation, returning or checking
 * compares the stay with the timeout, and an unlock counts only for the generation in which it was
 * requested.
 */
#include "QuillmoorSSH/lock/AppLockPolicy.h"

#include "tests/support/Support.h"

namespace qm::test {
namespace {

using namespace std::chrono_literals;

constexpr AppLockPolicy::Instant start = 1000s;

TEST(AppLockPolicy, LocksAfterTheTimeoutInTheBackgroundOnlyWhenSwitchedOn)
{
    struct Case {
        std::chrono::nanoseconds away;
        bool enabled;
        bool locks;
    };
    // The timeout itself already locks, one nanosecond less does not.
    const Case cases[] = {
        {300s, true, true},
        {300s - 1ns, true, false},
        {600s, true, true},
        {600s, false, false},
    };
    for (const Case& test : cases) {
        AppLockPolicy resumed(300s, false);
        resumed.enterBackground(start);
        resumed.resume(start + test.away, test.enabled);
        EXPECT_EQ(resumed.isLocked, test.locks) << test.away.count();
        EXPECT_EQ(resumed.backgroundedAt, std::nullopt);

        AppLockPolicy waiting(300s, false);
        waiting.enterBackground(start);
        waiting.checkTimeout(start + test.away, test.enabled);
        EXPECT_EQ(waiting.isLocked, test.locks) << test.away.count();
        // A check leaves the stay running, whereas resume ends it and clears the time.
        EXPECT_EQ(waiting.backgroundedAt, start);
    }
}

TEST(AppLockPolicy, CountsAStayFromItsFirstEntryAndStartsAfreshAfterAReturn)
{
    AppLockPolicy policy(300s, false);
    policy.enterBackground(start);
    // The second entry raises the generation but keeps the first time. Counted from here, the stay
    // would last only 100 s and not lock.
    policy.enterBackground(start + 200s);
    EXPECT_EQ(policy.generation, 2);
    policy.resume(start + 300s, true);
    EXPECT_TRUE(policy.isLocked);

    AppLockPolicy brief(300s, false);
    brief.enterBackground(start);
    brief.resume(start + 200s, true);
    brief.enterBackground(start + 250s);
    // The second stay lasts 250 s. Counted from the first entry it would be 500 s and lock.
    brief.resume(start + 500s, true);
    EXPECT_FALSE(brief.isLocked);
}

TEST(AppLockPolicy, UnlocksOnlyForTheGenerationOfTheRequest)
{
    AppLockPolicy policy(300s, true);
    const std::int64_t requested = policy.generation;
    // Going to the background makes the pending request stale, so its late success must not
    // unlock.
    policy.enterBackground(start);
    EXPECT_FALSE(policy.unlockIfCurrent(requested));
    EXPECT_TRUE(policy.isLocked);
    EXPECT_TRUE(policy.unlockIfCurrent(policy.generation));
    EXPECT_FALSE(policy.isLocked);
}

} // namespace
} // namespace qm::test
