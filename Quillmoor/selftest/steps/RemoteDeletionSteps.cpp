/*
 * Checks that a host deleted past the run's own context leaves the list after a sync. A host is
 * inserted and its row awaited; a second context on the same container then deletes it, and the
 * sidebar's button starts the sync. The monitor's list revision tells when the lists have been
 * reloaded, and only then is the row expected to be gone.
 */
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/ui/Identifier.h"

namespace qm::selftest {

namespace {

constexpr auto rowID = "host.row.Fern-Geloescht";

bool isRowShown()
{
    return SelfTestFrames::find(rowID).has_value();
}

/// As a sync import of another device's deletion would: through the store, past the run's context and its views.
void deleteElsewhere(SelfTest& test, const QUuid& id)
{
    ModelContext other(test.context().container());
    try {
        // If the insert had failed there is no such host, and the removal is skipped.
        if (other.get<Host>(id))
            other.remove<Host>(id);
    } catch (const StoreError&) {
    }
}

} // namespace

QCoro::Task<> runRemoteDeletionSteps(SelfTest& test)
{
    co_await waitUntil(
        [&] {
            // Also true when no tab is left. After five seconds the steps go on either way.
            return std::ranges::all_of(test.manager().order(),
                                       [&](const QUuid& id) { return id == test.keyHostTabID; });
        },
        5s);
    co_await test.click("tab.hosts");
    co_await test.click("sidebar.hosts");

    // The address is from a range reserved for documentation, so it belongs to no real host.
    const Host host("Fern-Geloescht", "192.0.2.77", 22, "x");
    try {
        test.context().insert(host);
    } catch (const StoreError&) {
    }
    const bool appeared = co_await waitUntil([] { return isRowShown(); }, 5s);
    test.check("Fern-Löschen: Host erscheint", appeared);

    deleteElsewhere(test, host.id);
    // Only logged, not checked: the row may vanish without a reload or wait for one.
    const bool vanishedAlone = co_await waitUntil([] { return !isRowShown(); }, 2s);
    test.log("       (ohne Neuladen verschwunden: " + QString(vanishedAlone ? "true" : "false") + ")");

    SyncMonitor& monitor = SyncMonitor::shared();
    // Must be read before the click, or a quick reload could raise the revision unseen and the
    // wait below would run out.
    const int before = monitor.listRevision();
    // The button is really clicked; without it the sync still runs, so that the later checks say something.
    const bool clicked = co_await test.click("sidebar.sync");
    test.check("Sync-Knopf in der Seitenleiste", clicked);
    if (!clicked) {
        auto syncing = monitor.syncNow();
        co_await syncing;
    }
    const bool reloaded =
        co_await waitUntil([&] { return monitor.listRevision() > before && !monitor.manualRunning(); }, 10s);
    test.check("Jetzt synchronisieren lädt Listen neu", reloaded);

    const bool gone = co_await waitUntil([] { return !isRowShown(); }, 3s);
    test.check("Fern-Löschen: Host nach Neuladen weg", gone);
    test.screenshot("16d-nach-sync");
}

} // namespace qm::selftest
