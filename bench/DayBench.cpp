#include "Quillmoor/app/QuillmoorApp.h"
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/ui/Appearance.h"
#include "bench/Bench.h"
#include "tests/Quillmoor/app/DayOfUse.h"

#include <QTest>

namespace qm::bench {
namespace {

using namespace test;

constexpr int rounds = 200;

/// The thirty tabs of a working day, opened and closed again and again: what the process holds at the end against
/// what it held after the first round. The resident size is that of the anonymous pages once the heaps have given
/// back what they can; without that it swings by more than what a round leaves behind.
const Benchmark day("day", [] {
    installAppearance();
    QuillmoorApp app(std::make_unique<ModelContainer>());
    RootView& window = app.openMainWindow();
    if (!QTest::qWaitForWindowExposed(&window))
        throw Error("the main window does not show");
    DayOfUse day(window);
    const Usage start = day.round();
    Usage end = start;
    for (int round = 1; round < rounds; ++round)
        end = day.round(start);
    report({"threads after a day", "", "start", {double(end.threads), double(start.threads)}, atMost(1)});
    report({"descriptors after a day", "", "start", {double(end.descriptors), double(start.descriptors)}, atMost(1)});
    report({"heap after a day", "MiB", "start", {end.heapMebibytes, start.heapMebibytes}, atMost(1.1)});
    report({"resident after a day, heaps trimmed",
            "MiB",
            "start",
            {end.residentMebibytes, start.residentMebibytes},
            atMost(1.5)});
});

} // namespace
} // namespace qm::bench
