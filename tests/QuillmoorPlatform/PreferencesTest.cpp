/*
 * Takes a store of typed settings through its life in a temporary folder and judges it by what a
 * second instance reads from the same path. The constructor loads the file, and set() and remove()
 * write changes back, so no test needs a separate load or save step. One group of tests covers
 * ordinary values and change signals. Another covers contents that cannot be read, which must end
 * up under another name or stay untouched. The last test lets a write fail and checks that memory
 * and signals agree with the file's fate.
 */
#include "QuillmoorPlatform/Preferences.h"

#include "QuillmoorPlatform/base/Files.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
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

    // 13 and 13.0 are equal as numbers but must keep their types, 0.1 has no exact binary form,
    // and the text holds a quote, a line break and letters outside ASCII, which the file must
    // encode.
    const QMap<QString, Value> values{{"flag", false},
                                      {"integer", qint64(13)},
                                      {"real", 13.0},
                                      {"tenth", 0.1},
                                      {"list", QStringList{"esc", "tab"}},
                                      {"text", QString("Grüße \"\n")}};
    // The list holds each key twice, so the second pass sets values that are already there. Those
    // calls still return true but must not signal.
    for (const QString& key : values.keys() + values.keys())
        EXPECT_TRUE(preferences.set(key, values[key]));
    // Setting and removing "gone" signals twice. Removing an absent key and setting NaN, for which
    // JSON has no number, add nothing, so six values give 6 + 2 = 8 signals.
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
    // number() also takes an integer, but a flag is no number, an integer is no flag and a real is
    // no text.
    EXPECT_FALSE(again.flag("integer") || again.number("flag") || again.text("real"));
}

TEST(Preferences, AnUnreadableFileIsSetAsideAndNeverOverwritten)
{
    // Well-formed JSON of 1,048,585 bytes, so it is the length and not the syntax that makes it
    // unreadable.
    const QByteArray tooLong = "{\"a\": \"" + QByteArray(1 << 20, 'x') + "\"}";
    // Three of the cases hold a readable "sync.data" before the fault. Nothing of it may be
    // salvaged, since half a file would pass for a whole one.
    const QByteArray cases[] = {"{\"sync.data\": false, \"a\": \"\xff\"}",
                                "{\"sync.data\": false,}",
                                "{\"sync.data\": false, \"a\": NaN}",
                                "{\"a\": 1e999}",
                                "[true]",
                                "",
                                tooLong};
    for (const QByteArray& contents : cases) {
        const QTemporaryDir folder;
        const QString path = folder.filePath("preferences.json");
        writeFile(path, contents);
        Preferences preferences(path);
        SCOPED_TRACE(contents.left(40).toStdString());

        ASSERT_TRUE(preferences.unreadable());
        EXPECT_FALSE(preferences.unreadable()->reason.isEmpty());
        EXPECT_EQ(preferences.unreadable()->setAsideAs, path + ".unreadable");
        EXPECT_FALSE(preferences.value("sync.data") || preferences.value("a"));
        // The held value stands in for what was lost. After the set() below, the new file contains
        // it beside "a", as the second instance shows.
        preferences.holdWhileLost({{"sync.data", false}});
        EXPECT_TRUE(preferences.set("a", true));

        // The limit of 2 MiB leaves room for the long case.
        EXPECT_EQ(readRegularFile(path + ".unreadable", 2 << 20), contents);
        const Preferences again(path);
        EXPECT_FALSE(again.unreadable());
        EXPECT_EQ(again.flag("sync.data"), false);
        EXPECT_EQ(again.flag("a"), true);
    }
}

TEST(Preferences, WhatIsMissingOrMerelyOfAnotherShapeIsNoLoss)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("preferences.json");
    Preferences absent(path);
    // Held values count only after a loss. Without a file there was none, so the key stays absent
    // and no file appears.
    absent.holdWhileLost({{"sync.data", false}});
    EXPECT_FALSE(absent.unreadable() || absent.value("sync.data") || QFile::exists(path));

    // A list with a number in it is sound JSON but not a list of strings. Only that key is
    // dropped, and "b" stays readable.
    writeFile(path, "{\"a\": [1], \"b\": true}");
    const Preferences odd(path);
    EXPECT_FALSE(odd.unreadable() || odd.value("a"));
    EXPECT_EQ(odd.flag("b"), true);
}

TEST(Preferences, AnEarlierFileSetAsideStaysToo)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("preferences.json");
    writeFile(path + ".unreadable", "first");
    writeFile(path, "second");
    // The temporary lives until the end of the statement, so what unreadable() points to is still
    // there when it is read.
    EXPECT_EQ(Preferences(path).unreadable()->setAsideAs, path + ".unreadable-2");
    EXPECT_EQ(readRegularFile(path + ".unreadable"), "first");
    EXPECT_EQ(readRegularFile(path + ".unreadable-2"), "second");
}

TEST(Preferences, AnUnreadableFileThatCannotBeMovedStaysAsItIs)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("config/preferences.json");
    writeFile(path, "{\"sync.data\": false,}");
    // Renaming a file needs write permission on its folder. Reading and entering stay allowed, so
    // the contents can still be loaded and judged. Root is not bound by these permissions.
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("config"), QFile::ReadOwner | QFile::ExeOwner));
    // Declared after the temporary folder, so it runs first and leaves a folder that can be
    // deleted, even when an assertion ends the test early.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder.filePath("config"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    Preferences preferences(path);
    ASSERT_TRUE(preferences.unreadable());
    EXPECT_TRUE(preferences.unreadable()->setAsideAs.isEmpty());

    preferences.holdWhileLost({{"sync.data", false}});
    EXPECT_EQ(preferences.flag("sync.data"), false);
    QSignalSpy failures(&preferences, &Preferences::writeFailed);
    // With the folder writable again, the refusal below comes from the store itself: the
    // unreadable file is still in place, and a write would destroy its only copy.
    QFile::setPermissions(folder.filePath("config"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(preferences.set("a", true));
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(readRegularFile(path), "{\"sync.data\": false,}");
}

TEST(Preferences, AFailedWriteIsReportedAndKeepsTheOldValue)
{
    const QTemporaryDir folder;
    Preferences preferences(folder.filePath("config/preferences.json"));
    preferences.set("a", true);
    ASSERT_TRUE(QDir(folder.filePath("config")).removeRecursively());
    // A plain file where the folder was keeps the store from creating the folder anew.
    writeFile(folder.filePath("config"), "in the way");

    // The spies start after the first set(), so they count the failing call alone.
    QSignalSpy changes(&preferences, &Preferences::changed);
    QSignalSpy failures(&preferences, &Preferences::writeFailed);
    EXPECT_FALSE(preferences.set("a", false));
    EXPECT_EQ(preferences.flag("a"), true);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(failures.size(), 1);
}

} // namespace qm::test
