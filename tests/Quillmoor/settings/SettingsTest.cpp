#include "Quillmoor/settings/Settings.h"

#include "Quillmoor/settingswindow/SettingsView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Files.h"
#include "tests/support/Support.h"

#include <QFile>
#include <QTest>

namespace qm::test {

TEST(Settings, StoredNumbersAreCheckedWhenRead)
{
    const struct {
        std::optional<Preferences::Value> stored;
        double fontSize;
        double opacity;
    } cases[] = {
        {0.0, 13, 0.4}, {-2.0, 13, 0.4},       {0.7, 8, 0.7}, {qint64(15), 15, 1},
        {1e300, 32, 1}, {QString("9"), 13, 1}, {true, 13, 1}, {std::nullopt, 13, 1},
    };
    for (const auto& each : cases) {
        Preferences::standard().set("terminal.fontSize", each.stored);
        Preferences::standard().set("window.opacity", each.stored);
        EXPECT_EQ(settings::terminalFontSize.get(), each.fontSize);
        EXPECT_EQ(settings::windowOpacity.get(), each.opacity);
    }
}

TEST(Settings, AnObserverHearsOnlyOfItsOwnKey)
{
    const QObject receiver;
    QList<bool> seen;
    settings::autoReconnect.observe(&receiver, [&] { seen.append(settings::autoReconnect.get()); });
    settings::autoReconnect.set(false);
    settings::autoCloseEnded.set(true);
    settings::autoCloseEnded.remove();
    settings::autoReconnect.remove();
    EXPECT_THAT(seen, testing::ElementsAre(false, true));
}

TEST(Settings, OpeningTheWindowWritesNothing)
{
    const QString file = StandardFolders::config() + "/preferences.json";
    for (const bool isFresh : {true, false}) {
        if (!isFresh)
            Preferences::standard().set("sync.settings", false);
        const QByteArray before = QFile::exists(file) ? readRegularFile(file) : QByteArray();
        int changes = 0;
        const QObject receiver;
        QObject::connect(&Preferences::standard(), &Preferences::changed, &receiver, [&] { ++changes; });
        ModelContainer container;
        SettingsView view(container.mainContext());
        view.show();
        QTest::qWait(100);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(QFile::exists(file) ? readRegularFile(file) : QByteArray(), before);
    }
    Preferences::standard().remove("sync.settings");
}

} // namespace qm::test
