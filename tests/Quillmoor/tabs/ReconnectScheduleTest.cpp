#include "Quillmoor/tabs/ReconnectSchedule.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

struct Step {
    enum class Action { lose, reset };

    Action action;
    /// The wait that a loss is answered with; none for a reset or once the tries are used up.
    std::optional<std::chrono::seconds> delay;
    int used;
    bool running;
};

TEST(ReconnectScheduleTest, WaitsLongerEachTryAndStartsAfreshAfterAReset)
{
    using enum Step::Action;
    const std::vector<Step> steps{
        {lose, 2s, 1, true},   // the first loss begins a series
        {lose, 5s, 2, true},   // the try has failed
        {reset, {}, 0, false}, // the connection is back
        {lose, 2s, 1, true},   // a new series starts from the shortest wait
        {lose, 5s, 2, true},   // each failed try waits longer
        {lose, 10s, 3, true},  // for a server that restarts
        {lose, 20s, 4, true},  // or a network that comes back
        {lose, 30s, 5, true},  // the last try
        {lose, {}, 5, true},   // all tries are used
        {lose, {}, 5, true},   // and stay used until the series ends
        {reset, {}, 0, false}, // the session has given up
        {reset, {}, 0, false}, // a second reset changes nothing
        {lose, 2s, 1, true},   // the next loss begins afresh
    };
    ReconnectSchedule schedule;
    EXPECT_FALSE(schedule.running());
    for (size_t index = 0; index < steps.size(); ++index) {
        SCOPED_TRACE("step " + std::to_string(index + 1));
        const Step& step = steps[index];
        std::optional<std::chrono::seconds> delay;
        if (step.action == lose)
            delay = schedule.next();
        else
            schedule.reset();
        EXPECT_EQ(delay, step.delay);
        EXPECT_EQ(schedule.used(), step.used);
        EXPECT_EQ(schedule.running(), step.running);
    }
    EXPECT_EQ(ReconnectSchedule::limit(), 5);
}

} // namespace
} // namespace qm::test
