#include "Quillmoor/settings/UnreadablePreferences.h"

#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Sheet.h"
#include "QuillmoorPlatform/Preferences.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>

namespace qm::test {

namespace {

QString sheetText(const QWidget& window)
{
    QString text;
    if (const QDialog* sheet = attachedSheet(&window)) {
        for (const Label* label : sheet->findChildren<Label*>())
            text += label->text() + '\n';
    }
    return text;
}

} // namespace

TEST(UnreadablePreferences, SyncStaysOffUntilSetAgainAndTheUserHearsWhereTheFileWent)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("preferences.json");
    writeFile(path, "{\"sync.settings\": false, \"sync.data\": false, \"terminal.fontSize\": 14,}");
    QWidget window;
    window.resize(700, 500);
    window.show();
    {
        Preferences preferences(path);
        UnreadablePreferences::holdSyncOff(preferences);
        EXPECT_EQ(preferences.flag(settings::syncSettings.key), false);
        EXPECT_EQ(preferences.flag(settings::syncData.key), false);
        UnreadablePreferences::tell(preferences, &window);
        ASSERT_TRUE(eventually([&] { return attachedSheet(&window); }));
        const std::string text = sheetText(window).toStdString();
        EXPECT_THAT(text, testing::HasSubstr("Einstellungen nicht lesbar"));
        EXPECT_THAT(text, testing::HasSubstr(("„" + path + ".unreadable“").toStdString()));
        EXPECT_THAT(text, testing::HasSubstr("Synchronisation von Einstellungen und Daten ist aus"));
        attachedSheet(&window)->reject();
    }

    // The next start reads the fresh file and says nothing.
    Preferences again(path);
    UnreadablePreferences::holdSyncOff(again);
    EXPECT_EQ(again.flag(settings::syncData.key), false);
    EXPECT_TRUE(again.set(settings::syncData.key, true));
    UnreadablePreferences::tell(again, &window);
    spin(100ms);
    EXPECT_EQ(attachedSheet(&window), nullptr);
    EXPECT_EQ(Preferences(path).flag(settings::syncData.key), true);
}

} // namespace qm::test
