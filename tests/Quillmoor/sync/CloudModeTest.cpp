/*
 * Checks what decides whether a run syncs: exact switches on the command line, two preferences,
 * and the mode that belongs to the process. Preferences and the current mode are shared by the
 * whole process, so a test that sets a preference has to remove it again. The last test starts the
 * program itself with a HOME of its own and judges it by exit status, output and files.
 */
#include "Quillmoor/sync/CloudMode.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/store/ModelContainer.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Files.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QTemporaryDir>

namespace qm::test {

TEST(ThisRun, OnlyAnExactSwitchIsolatesARun)
{
    EXPECT_TRUE(ThisRun::detectIsolatedRun({"--selftest", "config.json"}));
    // An argument in front that is no such switch does not hide the one behind it.
    EXPECT_TRUE(ThisRun::detectIsolatedRun({"-x", "--import-dry-run"}));
    EXPECT_FALSE(ThisRun::detectIsolatedRun({"--selftest=config.json"}));
}

TEST(CloudMode, EitherSyncSwitchKeepsTheStoreLocal)
{
    if (!ThisRun::cloudEnabled())
        GTEST_SKIP() << "built without sync";
    using Kind = CloudMode::Kind;
    const QTemporaryDir folder;
    // Only a stored false turns syncing off. A missing value and a text in place of a bool both
    // leave it active.
    const struct {
        const char* key;
        std::optional<Preferences::Value> value;
        Kind mode;
    } cases[] = {
        {"sync.data", std::nullopt, Kind::active},
        {"sync.data", false, Kind::off},
        {"sync.settings", false, Kind::off},
        {"sync.settings", QString("nein"), Kind::active},
    };
    for (const auto& each : cases) {
        Preferences::standard().set(each.key, each.value);
        EXPECT_EQ(CloudMode::decide(folder.path()).kind, each.mode) << each.key;
        // Without this, the false for sync.data from the second row would still hold in the last
        // one and turn its expected `active` into `off`.
        Preferences::standard().remove(each.key);
    }
}

TEST(CloudMode, AStoreOpenedLaterLeavesTheModeOfTheProcessAlone)
{
    if (!ThisRun::cloudEnabled())
        GTEST_SKIP() << "built without sync";
    const QTemporaryDir folder;
    // Shows that the folder by itself would allow syncing, so the `unavailable` below cannot come
    // from the folder.
    ASSERT_EQ(CloudMode::decide(folder.path()).kind, CloudMode::Kind::active);
    // As the self-test does for its scratch store.
    const ModelContainer scratch(folder.path());
    EXPECT_EQ(CloudMode::current().kind, CloudMode::Kind::unavailable);
}

TEST(SchemaMode, TheSchemaModeReportsWithoutADisplayAndLeavesTheRealStoreAlone)
{
    const QTemporaryDir home;
    QProcessEnvironment environment;
    environment.insert("HOME", home.path());
    const auto run = [&](const QStringList& arguments) {
        return runTool(QCoreApplication::applicationDirPath() + "/quillmoor", arguments, {}, environment);
    };

    const ToolResult passed = run({"--selftest", "--init-cloudkit-schema"});
    EXPECT_EQ(passed.status, 0);
    EXPECT_TRUE(passed.out.endsWith("\nERGEBNIS OK\n")) << passed.out.constData();
    EXPECT_EQ(readRegularFile("/tmp/qm-schema.txt"), passed.out);

    // The folder "missing" does not exist, so the report cannot be written there, and the run has
    // to end with status 1.
    const ToolResult failed = run({"--init-cloudkit-schema", home.filePath("missing/report.txt")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.out.endsWith("\nERGEBNIS FEHLER\n")) << failed.out.constData();
    // Hidden entries count too, since programs often keep their data under HOME in names that
    // start with a dot.
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace qm::test
