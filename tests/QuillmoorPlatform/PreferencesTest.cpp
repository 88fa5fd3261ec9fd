#include "QuillmoorPlatform/Preferences.h"

#include "tests/support/Support.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace qm::test {

using Value = Preferences::Value;

TEST(Preferences, KeepsValuesWithTheirTypesAndSignalsRealChangesOnly)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("new/folder/preferences.json");
    Preferences preferences(path);
    QSignalSpy changes(&preferences, &Preferences::changed);

    const QMap<QString, Value> values{{"flag", false},
                                      {"integer", qint64(13)},
                                      {"real", 13.0},
                                      {"tenth", 0.1},
                                      {"list", QStringList{"esc", "tab"}},
                                      {"text", QString("Grüße \"\n")}};
    for (const QString& key : values.keys() + values.keys())
        EXPECT_TRUE(preferences.set(key, values[key]));
    preferences.set("gone", true);
    preferences.remove("gone");
    preferences.remove("never");
    preferences.set("nan", qQNaN());
    EXPECT_EQ(changes.size(), values.size() + 2);

    const Preferences again(path);
    for (const QString& key : values.keys())
        EXPECT_TRUE(again.value(key) == values[key]) << qPrintable(key);
    EXPECT_FALSE(again.value("gone") || again.value("nan"));
    EXPECT_EQ(again.number("integer"), 13.0);
    EXPECT_FALSE(again.flag("integer") || again.number("flag") || again.text("real"));
}

TEST(Preferences, ADamagedFileHoldsNoValuesAndIsReplaced)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("preferences.json");
    for (const char* contents : {"", "{\"a\": tr", "[true]", "{\"a\": [1]}", "{\"a\": 1e999}", "{\"a\": \"\xff\"}"}) {
        writeFile(path, contents);
        Preferences preferences(path);
        EXPECT_FALSE(preferences.value("a")) << contents;
        preferences.set("a", true);
        EXPECT_EQ(Preferences(path).flag("a"), true);
    }
}

TEST(Preferences, AFailedWriteIsReportedAndKeepsTheOldValue)
{
    const QTemporaryDir folder;
    Preferences preferences(folder.filePath("config/preferences.json"));
    preferences.set("a", true);
    ASSERT_TRUE(QDir(folder.filePath("config")).removeRecursively());
    writeFile(folder.filePath("config"), "in the way");

    QSignalSpy changes(&preferences, &Preferences::changed);
    QSignalSpy failures(&preferences, &Preferences::writeFailed);
    EXPECT_FALSE(preferences.set("a", false));
    EXPECT_EQ(preferences.flag("a"), true);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(failures.size(), 1);
}

} // namespace qm::test
