#include "Quillmoor/app/RootView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/ui/Appearance.h"
#include "bench/Bench.h"
#include "bench/LongestStall.h"
#include "bench/ManyHosts.h"
#include "bench/StartedProgram.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace qm::bench {
namespace {

using namespace test;

constexpr int fewHosts = 5000;
constexpr int manyHosts = 50000;
constexpr double stallLimit = 100;

QString dataFolder(const QTemporaryDir& home)
{
    return home.filePath("quillmoorapp");
}

void fill(const QTemporaryDir& home, int hosts)
{
    ModelContainer store(dataFolder(home));
    addHosts(store.mainContext(), hosts);
}

/// The window and the mirror of a store, as the program starts them, and the longest stall after the window came: in
/// the first ten seconds, and with a cloud folder until the first exchange of records is over with what follows it.
/// Gives the hosts in the store at the end too.
std::pair<double, qsizetype> longestStallAfterStart(const QTemporaryDir& home)
{
    ModelContainer store(dataFolder(home));
    RootView window(store.mainContext());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw Error("the window did not come");
    SyncMonitor monitor;
    const LongestStall stall;
    monitor.start(store.mainContext(), {dataFolder(home), true, true});
    spin(10s);
    if (QDir(dataFolder(home)).exists("cloud")) {
        if (!eventually([&] { return monitor.lastSuccess().has_value(); }, 120s))
            throw Error("the first exchange did not end");
        spin(1s);
    }
    return {stall.milliseconds(), store.mainContext().all<Host>().size()};
}

const Benchmark catalogue("catalogue", [] {
    const QTemporaryDir none, few, many;
    fill(few, fewHosts);
    fill(many, manyHosts);

    // Long enough for the work that follows the start to be over.
    const auto idleWith = [](const QTemporaryDir& home) {
        return StartedProgram(quillmoor(), home).idleMebibytes(10s);
    };
    const double empty = idleWith(none);
    report({"idle memory, 5000 hosts", "MiB", "no hosts", {idleWith(few), empty}, atMost(1.25)});
    report({"idle memory, 50000 hosts", "MiB", "no hosts", {idleWith(many), empty}, atMost(3)});

    // Stores that have never been mirrored, whose every record is stamped at the first exchange; with the folder, all
    // of them are written too.
    const QTemporaryDir unmirrored, fresh, other;
    fill(unmirrored, manyHosts);
    fill(fresh, manyHosts);
    const QString cloud = dataFolder(fresh) + "/cloud";
    QDir(dataFolder(fresh)).mkdir("cloud");
    installAppearance();
    report({"longest stall, 50000 hosts",
            "ms",
            "limit",
            {longestStallAfterStart(unmirrored).first, stallLimit},
            atMost(1)});
    const double firstExchange = longestStallAfterStart(fresh).first;
    const QFileInfoList written = QDir(cloud).entryInfoList({"*.records.json"}, QDir::Files);
    if (written.size() != 1 || written[0].size() < manyHosts * 100)
        throw Error("the first exchange did not write the hosts into the cloud folder");
    report({"longest stall, first exchange", "ms", "limit", {firstExchange, stallLimit}, atMost(1)});

    // Another device with an empty store, whose first exchange takes in all of them.
    QDir(other.path()).mkdir("quillmoorapp");
    QFile::link(cloud, dataFolder(other) + "/cloud");
    const auto [arrival, arrived] = longestStallAfterStart(other);
    if (arrived != manyHosts)
        throw Error(QString("%1 of %2 hosts arrived on the other device").arg(arrived).arg(manyHosts));
    report({"longest stall, 50000 hosts arrive", "ms", "limit", {arrival, stallLimit}, atMost(1)});
});

} // namespace
} // namespace qm::bench
