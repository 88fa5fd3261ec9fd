#include "QuillmoorPlatform/base/OutputPacer.h"

#include "tests/support/Support.h"

#include <QElapsedTimer>

#include <map>
#include <thread>

namespace qm::test {
namespace {

using Urgency = OutputPacer::Urgency;

/// Stands in for a slice of output that takes a millisecond to show.
void showSlice(std::vector<int>& shown, int number)
{
    std::this_thread::sleep_for(1ms);
    shown.push_back(number);
}

TEST(OutputPacer, LetsOtherEventsInBetweenAFloodAndKeepsItsOrder)
{
    OutputPacer& pacer = OutputPacer::ofThisThread();
    std::vector<int> shown;
    for (int number = 0; number < 100; ++number)
        pacer.schedule([&, number] { showSlice(shown, number); });
    std::optional<size_t> shownBeforeKey;
    QMetaObject::invokeMethod(
        qApp, [&] { shownBeforeKey = shown.size(); }, Qt::QueuedConnection);

    ASSERT_TRUE(eventually([&] { return shown.size() == 100; }));
    ASSERT_TRUE(shownBeforeKey);
    EXPECT_LT(*shownBeforeKey, 10u);
    EXPECT_TRUE(std::ranges::is_sorted(shown));
}

TEST(OutputPacer, PutsTheEndOfAQuietSpellBeforeTheFloods)
{
    OutputPacer& pacer = OutputPacer::ofThisThread();
    std::vector<int> shown;
    for (int number = 1; number <= 20; ++number)
        pacer.schedule([&, number] { showSlice(shown, number); });
    pacer.schedule([&] { showSlice(shown, 0); }, Urgency::first);

    ASSERT_TRUE(eventually([&] { return shown.size() == 21; }));
    EXPECT_EQ(shown.front(), 0);
}

/// A stream that asks again after each slice, as a flood does, until it has shown as many as it is to.
struct Stream {
    Urgency urgency;
    size_t length;
    std::vector<int> shown;
};

void flood(const std::shared_ptr<Stream>& stream)
{
    if (stream->shown.size() >= stream->length)
        return;
    OutputPacer::ofThisThread().schedule(
        [stream] {
            showSlice(stream->shown, 0);
            flood(stream);
        },
        stream->urgency);
}

TEST(OutputPacer, GivesWhatNobodySeesASmallShareButNeverNone)
{
    const auto hidden = std::make_shared<Stream>(Urgency::background, 10'000);
    const auto visible = std::make_shared<Stream>(Urgency::inTurn, 200);
    flood(hidden);
    flood(visible);

    ASSERT_TRUE(eventually([&] { return visible->shown.size() == 200; }));
    // 200 slices take at least 200 ms, in which the hidden stream has about twenty shares of a millisecond.
    EXPECT_GE(hidden->shown.size(), 5u);
    EXPECT_LT(hidden->shown.size(), 50u);
    const size_t before = hidden->shown.size();
    spin(100ms);
    EXPECT_GE(hidden->shown.size(), before + 3) << "alone, it still gets its share and no more";
    EXPECT_LT(hidden->shown.size(), before + 30);
    hidden->length = 0;
    spin(20ms);
}

TEST(OutputPacer, LetsTheSourcesOfHiddenStreamsGoOnOneAtATimeAndInOrder)
{
    OutputPacer& pacer = OutputPacer::ofThisThread();
    QElapsedTimer clock;
    clock.start();
    std::vector<int> order;
    std::map<int, qint64> times;
    const auto resume = [&](int number, bool goesOn) {
        return [&, number, goesOn] {
            order.push_back(number);
            times[number] = clock.elapsed();
            return goesOn;
        };
    };
    pacer.resumeInTurn(resume(1, true));
    // One that was shown meanwhile needs no turn, and takes none from the next.
    pacer.resumeInTurn(resume(2, false));
    pacer.resumeInTurn(resume(3, true));
    pacer.resumeInTurn(resume(4, true));

    ASSERT_TRUE(eventually([&] { return order.size() == 4; }));
    EXPECT_THAT(order, testing::ElementsAre(1, 2, 3, 4));
    EXPECT_LT(times[3] - times[2], 20);
    EXPECT_GE(times[3] - times[1], 45);
    EXPECT_GE(times[4] - times[3], 45);
}

} // namespace
} // namespace qm::test
