/*
 * Times the application from outside and from inside. The start and memory figures launch separate
 * processes through StartedProgram, while the search figures drive a RootView in the bench's own
 * process. The host benchmark fills one store before it measures anything, in the folder that the
 * started program then gets as its home, so both of its parts work on the same hosts.
 */
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/ui/Appearance.h"
#include "Quillmoor/ui/SearchField.h"
#include "bench/Bench.h"
#include "bench/ManyHosts.h"
#include "bench/StartedProgram.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>
#include <QTest>

namespace qm::bench {
namespace {

using namespace test;

constexpr int manyHosts = 5000;

/// From the key to the painted list, for each key of a search that is typed and deleted again, twice.
std::vector<double> searchKeys(ModelContext& context)
{
    installAppearance();
    RootView window(context);
    window.show();
    auto* field = window.findChild<SearchField*>();
    if (!field || !QTest::qWaitForWindowExposed(&window))
        throw Error("the host list shows no search field");

    std::vector<double> milliseconds;
    for (const char key : std::string_view("node42\b\b\b\b\b\bnode42\b\b\b\b\b\b")) {
        // The click delivers the key, processEvents() runs what it has queued, and repaint()
        // paints at once instead of on a later turn. Without the last two, the time could end
        // before the new list is painted.
        milliseconds.push_back(1000 * secondsOf([&] {
                                   QTest::keyClick(field, key);
                                   QCoreApplication::processEvents();
                                   window.repaint();
                               }));
    }
    // The caller picks by position: of the 24 keys, index 12 is the upper of the two middle times
    // and the last is the slowest.
    std::ranges::sort(milliseconds);
    return milliseconds;
}

const Benchmark start("start", [] {
    const QTemporaryDir home;
    const auto timeOf = [&](const QString& program) {
        // The program is copied, since the parameter is gone when the lambda runs; the folder is
        // only referred to and must outlive the measuring. The temporary dies with the return
        // statement, so each program is ended before the next one starts.
        return [&home, program] { return StartedProgram(program, home).milliseconds(); };
    };
    const auto memoryOf = [&](const QString& program) {
        return [&home, program] { return StartedProgram(program, home).idleMebibytes(); };
    };
    report(
        {"start to visible window", "ms", "konsole", medians(11, timeOf(quillmoor()), timeOf("konsole")), atMost(0.6)});
    report({"idle memory", "MiB", "konsole", medians(3, memoryOf(quillmoor()), memoryOf("konsole")), atMost(0.75)});
});

const Benchmark hosts("hosts", [] {
    const QTemporaryDir empty;
    const QTemporaryDir full;
    ModelContainer store(full.filePath("quillmoorapp"));
    addHosts(store.mainContext(), manyHosts);

    const auto timeWith = [](const QTemporaryDir& home) {
        return [&home] { return StartedProgram(quillmoor(), home).milliseconds(); };
    };
    report({"start with 5000 hosts", "ms", "no hosts", medians(11, timeWith(full), timeWith(empty)), atMost(2)});
    const std::vector<double> keys = searchKeys(store.mainContext());
    report({"search key, 5000 hosts, median", "ms", "limit", {keys[keys.size() / 2], 50}, atMost(1)});
    report({"search key, 5000 hosts, slowest", "ms", "limit", {keys.back(), 50}, atMost(1)});
});

} // namespace
} // namespace qm::bench
