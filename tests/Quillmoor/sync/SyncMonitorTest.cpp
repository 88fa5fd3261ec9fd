/*
 * Checks that a manual sync makes the main context and a list over it drop a host which another
 * context on the same container has deleted.
 */
#include "Quillmoor/sync/SyncMonitor.h"

#include "Quillmoor/hosts/HostListModel.h"
#include "Quillmoor/store/ModelContainer.h"
#include "tests/Quillmoor/store/StoreFixture.h"

namespace qm::test {

using SyncMonitorTest = StoreFixture;

TEST_F(SyncMonitorTest, AManualSyncReadsTheStoreAgainAlsoWithoutSync)
{
    const Host host("Fern-Geloescht", "192.0.2.77", 22, "x");
    context.insert(host);
    SyncMonitor& monitor = SyncMonitor::shared();
    monitor.start(context, {});
    const HostListModel list(context);
    ASSERT_TRUE(list.indexOf(host.id).isValid());

    // As another device's deletion arrives: through the store, behind the back of the main context.
    ModelContext other(container);
    other.remove<Host>(host.id);
    // The list still holds the host here, so its absence further down can come only from the sync.
    ASSERT_TRUE(list.indexOf(host.id).isValid());

    QList<int> revisions;
    QObject::connect(&monitor, &SyncMonitor::listRevisionChanged, [&](int revision) { revisions.append(revision); });
    auto first = monitor.syncNow();
    EXPECT_TRUE(monitor.manualRunning());
    EXPECT_EQ(monitor.sidebarStatus(), "läuft …");
    // Called while the first run is under way. The revisions hold a single 1 after both are
    // awaited, so the two calls together raise the revision once.
    auto ignored = monitor.syncNow();
    await(std::move(first));
    await(std::move(ignored));
    EXPECT_EQ(revisions, QList<int>{1});
    EXPECT_FALSE(monitor.manualRunning());
    EXPECT_FALSE(context.get<Host>(host.id));
    EXPECT_FALSE(list.indexOf(host.id).isValid());
    EXPECT_FALSE(monitor.hasProblem());
}

} // namespace qm::test
