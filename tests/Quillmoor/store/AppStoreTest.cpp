#include "Quillmoor/store/AppStore.h"

#include "QuillmoorPlatform/base/Files.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QTemporaryDir>

namespace qm::test {

TEST(AppStore, OnlyAnExactSwitchIsolatesARun)
{
    EXPECT_TRUE(AppStore::detectIsolatedRun({"--selftest", "config.json"}));
    EXPECT_TRUE(AppStore::detectIsolatedRun({"-x", "--import-dry-run"}));
    EXPECT_FALSE(AppStore::detectIsolatedRun({"--selftest=config.json"}));
}

TEST(AppStore, TheSchemaModeReportsWithoutADisplayAndLeavesTheRealStoreAlone)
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

    const ToolResult failed = run({"--init-cloudkit-schema", home.filePath("missing/report.txt")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.out.endsWith("\nERGEBNIS FEHLER\n")) << failed.out.constData();
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace qm::test
