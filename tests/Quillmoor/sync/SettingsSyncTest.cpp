/*
 * Plays several devices in one process, each with its own preferences file and cloud store, which
 * meet only in a shared temporary folder. A test changes a preference on one device, lets it be
 * uploaded by `start`, `syncNow` or the delayed upload, then calls `syncNow` on the other and
 * reads the preferences there. The order of these calls is the scenario: it decides who changed
 * last and who has heard of whom. The last test compares setting values directly, without devices.
 */
#include "Quillmoor/sync/SettingsSync.h"

#include "Quillmoor/sync/CloudSettingsStore.h"
#include "QuillmoorPlatform/base/Files.h"
#include "tests/Quillmoor/sync/SharedCloud.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace qm::test {

namespace {

/// One device: its preferences, its cloud store in a data folder that links to the shared cloud folder, and the sync.
struct Device {
    explicit Device(const QString& folder)
        : preferences(folder + "/preferences.json"),
          cloud(folder, SettingsSync::syncedKeys()),
          sync(preferences, cloud, true)
    {
    }

    // Reads the preferences and not the cloud store, so a test sees a value only once the sync has
    // carried it all the way.
    std::optional<QString> theme() const { return preferences.text("terminal.theme"); }

    // The order of the members matters: `sync` is built from the other two, so it comes last and
    // is destroyed first.
    Preferences preferences;
    CloudSettingsStore cloud;
    SettingsSync sync;
};

} // namespace

class SettingsSyncTest : public testing::Test {
protected:
    Device& device(const char* name)
    {
        // Only "a" and "b" have a data folder with a link to the cloud. The device lives on the
        // heap, so references handed out earlier stay valid when the vector grows.
        auto& made = devices.emplace_back(std::make_unique<Device>(shared.dataFolder(name)));
        return *made;
    }

    /// Long enough for the delayed upload after a change.
    static void waitForUpload() { QTest::qWait(1300); }

    // Declared before the devices, so that the temporary folder is still there while they are
    // destroyed.
    SharedCloud shared;
    std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(SettingsSyncTest, ChangesConvergeAndTheLaterOneWins)
{
    Device& a = device("a");
    Device& b = device("b");
    a.preferences.set("terminal.theme", QString("Night Owl"));
    a.preferences.set("sync.data", false);
    a.sync.start();
    b.sync.start();
    b.sync.syncNow();
    EXPECT_EQ(b.theme(), QString("Night Owl"));
    // Asks that nothing is stored on B at all; a stored `false` would fail here too.
    EXPECT_FALSE(b.preferences.value("sync.data")) << "the sync switches stay on their device";

    a.preferences.set("terminal.theme", QString("Kanagawa Wave"));
    a.preferences.set("window.opacity", 0.8);
    waitForUpload();
    b.sync.syncNow();
    EXPECT_EQ(b.theme(), QString("Kanagawa Wave"));
    EXPECT_EQ(b.preferences.number("window.opacity"), 0.8);

    // Apart: both change the theme, B a moment later, and each uploads before it hears of the other.
    a.preferences.set("terminal.theme", QString("A"));
    waitForUpload();
    b.preferences.set("terminal.theme", QString("B"));
    waitForUpload();
    // A takes B's later value first. The two further rounds show that the result is stable and
    // that A's older value does not come back from either side.
    a.sync.syncNow();
    b.sync.syncNow();
    a.sync.syncNow();
    EXPECT_EQ(a.theme(), QString("B"));
    EXPECT_EQ(b.theme(), QString("B"));
}

TEST_F(SettingsSyncTest, AnActivationOfAStaleDeviceDoesNotUndoTheOther)
{
    Device& a = device("a");
    Device& b = device("b");
    a.preferences.set("terminal.theme", QString("Alt"));
    a.sync.start();
    b.sync.start();
    b.preferences.set("terminal.theme", QString("Neu"));
    waitForUpload();
    // The store reads the folder on its own, and then the application is activated, which uploads first.
    a.cloud.synchronize();
    EXPECT_EQ(a.theme(), QString("Neu")) << "a new value comes down with its signal";
    // If A's preferences still held "Alt" here, the upload could pass it off as a new change and
    // overwrite "Neu" on B.
    a.sync.syncNow();
    b.sync.syncNow();
    EXPECT_EQ(b.theme(), QString("Neu"));
}

TEST_F(SettingsSyncTest, MirroringBeginsWithTheCloudsValues)
{
    Device& a = device("a");
    a.preferences.set("terminal.theme", QString("Kanagawa Wave"));
    a.sync.start();

    Device& b = device("b");
    b.preferences.set("terminal.theme", QString("Night Owl"));
    b.preferences.set("files.fontSize", qint64(15));
    b.preferences.set("sync.settings", false);
    b.sync.start();
    b.sync.syncNow();
    EXPECT_EQ(b.theme(), QString("Night Owl")) << "nothing is exchanged while it is off";

    // The switch itself makes the exchange, as no `syncNow` or wait follows on B. For a key that
    // both sides have, the cloud wins, so "Night Owl" gives way; `files.fontSize` is known only to
    // B, so it goes up and reaches A as 15.
    b.preferences.set("sync.settings", true);
    EXPECT_EQ(b.theme(), QString("Kanagawa Wave"));
    a.sync.syncNow();
    EXPECT_EQ(a.preferences.value("files.fontSize"), Preferences::Value(qint64(15)));
    EXPECT_EQ(a.theme(), QString("Kanagawa Wave"));
}

TEST_F(SettingsSyncTest, TheAppLocksSwitchStaysWithItsDevice)
{
    // A has switched the lock off, B has never touched it and is locked by default.
    Device& a = device("a");
    Device& b = device("b");
    a.preferences.set("security.appLock", false);
    a.preferences.set("terminal.theme", QString("Night Owl"));
    a.sync.start();
    b.sync.start();
    b.sync.syncNow();
    EXPECT_EQ(b.theme(), QString("Night Owl"));
    EXPECT_FALSE(b.preferences.value("security.appLock"));

    // A file that still carries the switch changes nothing either.
    a.cloud.setValue("security.appLock", false);
    // Now the two devices hold opposite values, so a switch that travelled in either direction
    // would show in one of the checks below.
    b.preferences.set("security.appLock", true);
    waitForUpload();
    a.sync.syncNow();
    b.sync.syncNow();
    EXPECT_EQ(a.preferences.flag("security.appLock"), false);
    EXPECT_EQ(b.preferences.flag("security.appLock"), true);
    // A second store opened on A's folder shows what was written to disk, not what `a.cloud` holds
    // in memory.
    EXPECT_FALSE(CloudSettingsStore(shared.dataFolder("a"), SettingsSync::syncedKeys()).value("security.appLock"))
        << "nor is it kept in the store's own cache";
}

TEST_F(SettingsSyncTest, ADamagedOrMissingFileChangesNothing)
{
    Device& a = device("a");
    Device& b = device("b");
    a.preferences.set("terminal.theme", QString("Kanagawa Wave"));
    a.sync.start();
    // Opening with `Truncate` is enough to leave each file there with zero bytes, which is not
    // valid JSON.
    for (const QString& name : QDir(shared.cloud()).entryList(QDir::Files))
        QFile(shared.cloud() + "/" + name).open(QIODevice::WriteOnly | QIODevice::Truncate);
    b.sync.start();
    b.sync.syncNow();
    EXPECT_EQ(b.theme(), std::nullopt);

    // The links in the data folders now lead nowhere. A missing folder must not be read as if the
    // settings had been removed.
    QDir(shared.cloud()).removeRecursively();
    a.sync.syncNow();
    EXPECT_EQ(a.theme(), QString("Kanagawa Wave"));
}

TEST_F(SettingsSyncTest, AStampFarAheadIsTakenAndAChangeHereStillComesAfterIt)
{
    // From a device whose id wins every tie.
    const QString ahead = "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF";
    // Writes the whole file of that device anew, so each offer replaces the one before. `at` goes
    // into the JSON unquoted, as a number, which lets the test offer ones that a double cannot
    // hold, such as 1e999.
    const auto offer = [&](const QString& at, const QString& theme) {
        writeAtomically(shared.cloud() + "/" + ahead + ".settings.json",
                        QString(R"({"device":"%1","settings":{"terminal.theme":)"
                                R"({"value":"%3","changedAt":%2,"origin":"%1"}}})")
                            .arg(ahead, at, theme)
                            .toUtf8());
    };
    Device& b = device("b");
    b.preferences.set("terminal.theme", QString("Hier"));
    b.sync.start();
    waitForUpload();

    // Times that no change could come after are refused, not clamped.
    for (const QString at : {"1.7976931348623157e308", "1e999", "-1e999"}) {
        SCOPED_TRACE(at.toStdString());
        offer(at, "Verweigert");
        b.sync.syncNow();
        EXPECT_EQ(b.theme(), QString("Hier"));
    }

    // Large but still usable. Doubles near 1e18 lie 128 apart, so a stamp held as one would not
    // move by adding 1; the next change would then tie with this one and lose to the higher id.
    offer("1e18", "Voraus");
    b.sync.syncNow();
    EXPECT_EQ(b.theme(), QString("Voraus"));
    b.preferences.set("terminal.theme", QString("Danach"));
    waitForUpload();
    // The file with 1e18 is still in the folder and is read again here, so "Danach" holds only if
    // its stamp is later, although the clock is far behind.
    b.sync.syncNow();
    EXPECT_EQ(b.theme(), QString("Danach"));
    // A device without a theme of its own finds both files and has to choose by their stamps
    // alone.
    Device& a = device("a");
    a.sync.start();
    a.sync.syncNow();
    EXPECT_EQ(a.theme(), QString("Danach")) << "the change here travels";
}

TEST(SettingsSync, ValuesCompareByContent)
{
    using Value = std::optional<Preferences::Value>;
    // Numbers and switches compare by numeric value whatever their type: 13 equals 13.0 and `true`
    // equals 1, but not 2. Text does not turn into a number, and an unset value differs from an
    // empty string.
    const struct {
        Value one;
        Value other;
        bool equal;
    } cases[] = {
        {qint64(13), 13.0, true},
        {true, qint64(1), true},
        {false, 0.0, true},
        {true, qint64(2), false},
        {QString("13"), qint64(13), false},
        {QString("a"), QString("a"), true},
        {QStringList{"a"}, QStringList{"b"}, false},
        {std::nullopt, std::nullopt, true},
        {std::nullopt, QString(), false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(SettingsSync::valuesEqual(each.one, each.other), each.equal);
}

} // namespace qm::test
