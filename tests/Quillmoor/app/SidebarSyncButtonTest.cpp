#include "Quillmoor/app/SidebarSyncButton.h"

#include "Quillmoor/sync/CloudFolder.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/ui/Label.h"
#include "tests/Quillmoor/store/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qm::test {

using SidebarSyncButtonTest = StoreFixture;

TEST_F(SidebarSyncButtonTest, AProblemOfTheCloudFolderFitsItsTwoLinesAndIsWholeInTheTooltip)
{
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
        ASSERT_TRUE(monitor.hasProblem());

        SidebarSyncButton sidebar(monitor);
        sidebar.setFixedWidth(200);
        sidebar.show();
        spin(50ms);
        const auto* status = sidebar.findChild<Label*>("sidebar.syncStatus");
        ASSERT_TRUE(status);
        EXPECT_THAT(status->text().toStdString(), testing::HasSubstr(summary));
        Label whole(status->text(), status->font());
        whole.setWrapping();
        ASSERT_EQ(status->width(), 180);
        EXPECT_LE(whole.heightForWidth(status->width()), status->heightForWidth(status->width()))
            << status->text().toStdString();
        EXPECT_THAT(status->toolTip().toStdString(),
                    testing::HasSubstr(CloudFolder(data.path()).problem()->toStdString()));
    }
}

} // namespace qm::test
