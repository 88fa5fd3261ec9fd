/*
 * Wraps steps in a time limit and checks that results and errors in time pass unchanged, while a
 * late result is released.
 */
#include "QuillmoorSSH/connection/HardTimeout.h"

#include "QuillmoorPlatform/base/Async.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

TEST(HardTimeout, PassesOnWhatTheStepBringsInTime)
{
    EXPECT_EQ(*await(withHardTimeout(30, "Home", inBackground([] { return std::make_unique<int>(7); }))), 7);
    EXPECT_EQ(errorTextOf([] { await(withHardTimeout(30, "Home", inBackground([] { throw Error("kaputt"); }))); }),
              "kaputt");
}

TEST(HardTimeout, GivesUpAndDropsTheLateResult)
{
    auto late = std::make_shared<int>();
    const std::weak_ptr<int> watcher = late;
    {
        const Promise<std::shared_ptr<int>> step;
        // The label contains a placeholder of QString::arg(), which must reach the message as it
        // is.
        const auto timeout = thrownBy<OperationTimeout>([&] { await(withHardTimeout(1, "Home %2", step.result())); });
        EXPECT_EQ(timeout.value().description(), "Home %2: keine Antwort nach 1 s");
        // The answer comes after the timeout and gives away the last owner, so the weak pointer
        // expires only if nobody keeps the result.
        step.resolve(std::move(late));
    }
    EXPECT_TRUE(eventually([&] { return watcher.expired(); }));
}

} // namespace
} // namespace qm::test
