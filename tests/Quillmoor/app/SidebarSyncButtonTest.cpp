/*
 * Checks that the sidebar's sync status shows a problem within two lines and keeps the full text
 * in its tooltip. Each test brings about a real fault in a temporary data folder, starts a
 * SyncMonitor on it and hands the monitor to a shared helper, which lays out the button at its
 * sidebar width and measures the label. Faults of the folder itself show as soon as the monitor
 * starts, while those of an exchange have to be waited for. The exchange tests also need the
 * process's cloud mode, which is settled once and then shared.
 */
#include "Quillmoor/app/SidebarSyncButton.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/sync/CloudFolder.h"
#include "Quillmoor/sync/CloudMode.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/ui/Label.h"
#include "tests/Quillmoor/store/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qm::test {

using SidebarSyncButtonTest = StoreFixture;

namespace {

/// The sidebar's status names the problem in its two lines, and its tooltip holds the whole text.
void expectFitsItsTwoLines(SyncMonitor& monitor, const char* summary, const QString& whole)
{
    // The width that it has in the sidebar, inside the sidebar's margins.
    SidebarSyncButton sidebar(monitor);
    sidebar.setFixedWidth(180);
    sidebar.show();
    spin(50ms);
    const auto* status = sidebar.findChild<Label*>("sidebar.syncStatus");
    ASSERT_TRUE(status);
    EXPECT_THAT(status->text().toStdString(), testing::HasSubstr(summary));
    // The same text in the same font but without a limit on its lines. At equal width it grows
    // taller than the status as soon as the text needs a third line, so the comparison below fails
    // when something is cut off.
    Label unbounded(status->text(), status->font());
    unbounded.setWrapping();
    // The 180 set above less the margins. The measurement holds only for this width.
    ASSERT_EQ(status->width(), 160);
    EXPECT_LE(unbounded.heightForWidth(status->width()), status->heightForWidth(status->width()))
        << status->text().toStdString();
    EXPECT_THAT(status->toolTip().toStdString(), testing::HasSubstr(whole.toStdString()));
}

/// Settles this process's cloud mode as the data folder's, once: the tests that need a mirrored store share it.
void settleCloudMode(const QString& dataFolder)
{
    // A static is initialised once per process, so the first caller's folder decides and later
    // calls do nothing, whatever folder they pass. The comma expression only gives the static a
    // value.
    static const bool settled = (CloudMode::settle(CloudMode::decide(dataFolder)), true);
    Q_UNUSED(settled);
}

} // namespace

TEST_F(SidebarSyncButtonTest, AProblemOfTheCloudFolderFitsItsTwoLinesAndIsWholeInTheTooltip)
{
    // Pairs a part of the expected status with the step that causes it: no folder at all, a plain
    // file where the folder should be, and a folder that everyone may read and write.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> faults{
        {"Kein Cloud-Ordner", [](const QString&) {}},
        {"nicht erreichbar", [](const QString& cloud) { writeFile(cloud, "kein Ordner"); }},
        {"Andere können",
         [](const QString& cloud) {
             ASSERT_TRUE(QDir().mkpath(cloud));
             ASSERT_TRUE(QFile::setPermissions(cloud, QFile::Permissions(0x7777)));
         }},
    };
    for (const auto& [summary, make] : faults) {
        SCOPED_TRACE(summary);
        const QTemporaryDir data;
        make(CloudFolder(data.path()).path());
        SyncMonitor monitor;
        monitor.start(context, {.dataFolder = data.path(), .isPermitted = true});
        // Not waited for: the problem has to be known once start() returns.
        ASSERT_TRUE(monitor.hasProblem());
        expectFitsItsTwoLines(monitor, summary, *CloudFolder(data.path()).problem());
    }
}

TEST_F(SidebarSyncButtonTest, AFailedExchangeFitsItsTwoLinesAndIsWholeInTheTooltip)
{
    if (!ThisRun::cloudEnabled())
        GTEST_SKIP() << "built without sync";
    const QTemporaryDir data;
    const QString cloud = CloudFolder(data.path()).path();
    ASSERT_TRUE(QDir().mkpath(cloud));
    settleCloudMode(data.path());
    ASSERT_EQ(CloudMode::current().kind, CloudMode::Kind::active);
    // The folder is sound, but this device cannot write its records into it.
    ASSERT_TRUE(QFile::setPermissions(cloud, QFile::ReadOwner | QFile::ExeOwner));

    SyncMonitor monitor;
    monitor.start(context, {.dataFolder = data.path(), .isPermitted = true, .isMirrored = true});
    // The folder passes as sound at first, so the problem appears only when an exchange has tried
    // to write.
    ASSERT_TRUE(eventually([&] { return monitor.hasProblem(); }));
    const QString whole = monitor.detailedStatus();
    EXPECT_THAT(whole.toStdString(), testing::HasSubstr("Keine Berechtigung"));
    expectFitsItsTwoLines(monitor, "Sync-Fehler", whole);
    // Gives write access back before the temporary folder is removed at the end of the scope.
    ASSERT_TRUE(QFile::setPermissions(cloud, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST_F(SidebarSyncButtonTest, AnotherDevicesFileThatIsTooLargeIsNamedInTwoLinesAndWholeInTheTooltip)
{
    if (!ThisRun::cloudEnabled())
        GTEST_SKIP() << "built without sync";
    const QTemporaryDir data;
    const QString cloud = CloudFolder(data.path()).path();
    ASSERT_TRUE(QDir().mkpath(cloud));
    QFile other(cloud + "/3F2A1B9C-0000-4000-8000-000000000001.records.json");
    // One byte over the limit. resize() sets the length without the test having to write that much
    // data.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly) && other.resize(CloudFolder::fileLimit + 1));
    other.close();
    settleCloudMode(data.path());
    ASSERT_EQ(CloudMode::current().kind, CloudMode::Kind::active);

    SyncMonitor monitor;
    monitor.start(context, {.dataFolder = data.path(), .isPermitted = true, .isMirrored = true});
    ASSERT_TRUE(eventually([&] { return monitor.hasProblem(); }));
    const QString whole = monitor.detailedStatus();
    EXPECT_THAT(whole.toStdString(), testing::HasSubstr(other.fileName().toStdString() + "“ eines anderen Geräts ist "
                                                                                         "größer als 256 MiB"));
    // The status has room only for the first group of the file's name, 3F2A1B9C, while the tooltip
    // holds the full path.
    expectFitsItsTwoLines(monitor, "Datei 3F2A1B9C zu groß, siehe Einstellungen", whole);
}

} // namespace qm::test
