/*
 * Feeds made-up listings to the rows of a pane and checks order, filter, cursor and marks without
 * any disk. Sorting, the filter and the hidden-files setting decide which rows show and where; the
 * cursor and the marks are kept as paths and so survive a new order. Keys, clicks and typing move
 * the cursor and change the marks, and `selection()` combines the two into the entries to act on.
 */
#include "Quillmoor/files/PaneRows.h"

#include "Quillmoor/settings/Settings.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

using Kind = FileEntry::Kind;
using SortKey = PaneRows::SortKey;

// The path is `/f/` plus the name, which `marked()` relies on. Without `modified` the entry has no
// date at all, which differs from a date of 0.
FileEntry entry(const QByteArray& name, Kind kind = Kind::file, quint64 size = 0, std::optional<double> modified = {})
{
    FileEntry made{.name = name, .path = "/f/" + name, .kind = kind, .size = size};
    if (modified)
        made.modified = Date{*modified};
    return made;
}

FileEntry linkToFolder(const QByteArray& name)
{
    FileEntry link = entry(name, Kind::symlink);
    link.linksToDirectory = true;
    return link;
}

class PaneRowsTest : public testing::Test {
protected:
    // The setting outlives the fixture, so a changed value would reach the next test.
    ~PaneRowsTest() override { settings::filesShowHidden.remove(); }

    void show(std::vector<FileEntry> entries) { rows.showListing(FolderListing(std::move(entries))); }

    QByteArrayList names() const
    {
        QByteArrayList shown;
        for (int row = 0; row < rows.rowCount(); ++row)
            shown << rows.entryAt(row).name;
        return shown;
    }

    static QByteArrayList namesOf(const std::vector<FileEntry>& entries)
    {
        QByteArrayList names;
        for (const FileEntry& entry : entries)
            names << entry.name;
        return names;
    }

    // The marks come as a set without an order, so they are sorted to compare them; the 3
    // characters removed are `/f/`.
    QByteArrayList marked() const
    {
        QByteArrayList paths = rows.marked().values();
        std::ranges::sort(paths);
        for (QByteArray& path : paths)
            path.remove(0, 3);
        return paths;
    }

    PaneRows rows;
};

TEST_F(PaneRowsTest, FoldersComeFirstInEitherDirectionAndTiesFallBackOnTheName)
{
    show({entry("b10.txt", Kind::file, 5, 300), entry("Zeta", Kind::directory), entry("b9.txt", Kind::file, 5, 100),
          entry("Bericht.PDF", Kind::file, 1), linkToFolder("alpha"), entry("archiv.tar.gz", Kind::file, 9, 200)});
    // A link to a folder ranks as a folder. Case does not count, and digits compare as numbers, so
    // `b9` comes before `b10`.
    EXPECT_EQ(names(), QByteArrayList({"alpha", "Zeta", "archiv.tar.gz", "b9.txt", "b10.txt", "Bericht.PDF"}));

    // Both `b` files have 5 bytes, so their names decide.
    rows.setSort(SortKey::size);
    EXPECT_EQ(names(), QByteArrayList({"alpha", "Zeta", "Bericht.PDF", "b9.txt", "b10.txt", "archiv.tar.gz"}));
    // The same key again turns the direction round, for ties as well, but the folders stay on top.
    rows.setSort(SortKey::size);
    EXPECT_FALSE(rows.ascending());
    EXPECT_EQ(names(), QByteArrayList({"Zeta", "alpha", "archiv.tar.gz", "b10.txt", "b9.txt", "Bericht.PDF"}));

    // A new key starts ascending again. `Bericht.PDF` has no date and comes before the dates 100,
    // 200 and 300.
    rows.setSort(SortKey::modified);
    EXPECT_TRUE(rows.ascending());
    EXPECT_EQ(names().mid(2), QByteArrayList({"Bericht.PDF", "b9.txt", "archiv.tar.gz", "b10.txt"}));
    rows.setSort(SortKey::kind);
    EXPECT_EQ(names().mid(2), QByteArrayList({"archiv.tar.gz", "Bericht.PDF", "b9.txt", "b10.txt"}));

    // Outer whitespace and case do not count in a filter, and one of nothing but blanks shows all
    // 6 rows.
    rows.setFilter(" \tPDF ");
    EXPECT_EQ(names(), QByteArrayList({"Bericht.PDF"}));
    rows.setFilter("  ");
    EXPECT_EQ(rows.rowCount(), 6);
}

TEST_F(PaneRowsTest, HidingDotFilesMovesTheCursorAndDropsTheirMarks)
{
    show({entry(".profile"), entry("a"), entry("b")});
    rows.setCursor("/f/.profile");
    rows.setMarked({"/f/.profile", "/f/b"});
    ASSERT_TRUE(settings::filesShowHidden.set(false));
    ASSERT_TRUE(eventually([&] { return rows.rowCount() == 2; }));
    EXPECT_EQ(rows.cursor(), "/f/a");
    EXPECT_EQ(marked(), QByteArrayList({"b"}));
}

TEST_F(PaneRowsTest, KeysMoveTheCursorAndMarkWhatTheyPass)
{
    show({entry("d", Kind::directory), entry("a1", Kind::file, 10), entry("b1", Kind::file, 20),
          entry("c1", Kind::file, 30), entry("e1", Kind::file, 40), entry("f2", Kind::file, 50)});
    EXPECT_EQ(rows.cursor(), "/f/d");
    // A step of 15 goes past the six rows and stops at the last.
    rows.moveCursor(15, false);
    EXPECT_EQ(rows.cursor(), "/f/f2");

    // Shift moves mark each row that they pass, and a Shift click then marks from where the plain moves stopped.
    rows.cursorToEnd(false);
    // The plain move leaves the cursor on `a1`. Three Shift moves then pass `b1` and `c1` to `e1`,
    // and the starting row is marked too: 10 + 20 + 30 + 40 = 100 bytes.
    rows.moveCursor(1, false);
    for (int step = 0; step < 3; ++step)
        rows.moveCursor(1, true);
    EXPECT_EQ(marked(), QByteArrayList({"a1", "b1", "c1", "e1"}));
    EXPECT_EQ(rows.selectedBytes(), 100u);
    rows.click(rows.entryAt(5), Qt::ShiftModifier);
    EXPECT_EQ(marked(), QByteArrayList({"a1", "b1", "c1", "e1", "f2"}));
    // With Ctrl the range joins the marks that are there already. The folder adds no bytes, so the
    // sum is 100 + 50.
    rows.click(rows.entryAt(0), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(namesOf(rows.selection()), QByteArrayList({"d", "a1", "b1", "c1", "e1", "f2"}));
    EXPECT_EQ(rows.selectedBytes(), 150u);

    rows.click(rows.entryAt(2));
    EXPECT_EQ(marked(), QByteArrayList({"b1"}));
    // The first Ctrl click adds `c1` to the marked `b1`, and the second takes `b1` away again.
    rows.click(rows.entryAt(3), Qt::ControlModifier);
    rows.click(rows.entryAt(2), Qt::ControlModifier);
    EXPECT_EQ(namesOf(rows.selection()), QByteArrayList({"c1"}));
    // Without marks the row under the cursor is the selection, here `b1` from the last click.
    rows.setMarked({});
    EXPECT_EQ(namesOf(rows.selection()), QByteArrayList({"b1"}));

    rows.cursorToEnd(true);
    rows.toggleMark();
    EXPECT_EQ(rows.cursor(), "/f/f2");
    EXPECT_EQ(marked(), QByteArrayList({"f2"}));

    // A cursor that the filter hides counts as none: Down goes to the first row, Up to the last.
    rows.setFilter("1");
    // `f2` is both marked and under the cursor, yet a hidden row must not be acted on.
    EXPECT_TRUE(rows.selection().empty());
    rows.moveCursor(1, false);
    EXPECT_EQ(rows.cursor(), "/f/a1");
    rows.setCursor("/f/f2");
    rows.moveCursor(-1, false);
    EXPECT_EQ(rows.cursor(), "/f/e1");
    // No row matches, so the moves have nowhere to go and leave the cursor alone.
    rows.setFilter("x");
    rows.moveCursor(1, false);
    rows.cursorToEnd(false);
    EXPECT_EQ(rows.cursor(), "/f/e1");
}

TEST_F(PaneRowsTest, TypingFindsTheFirstNameWithThePrefixAndStartsAgainAfterAPause)
{
    show({entry("Alpha"), entry("Apfel"), entry("Bar"), entry("baz"), entry("Zebra")});
    // The keys add up to `baz`, whatever their case: `b` and `ba` find `Bar` first, and the third
    // key moves on to `baz`.
    EXPECT_TRUE(rows.typeSelect("b"));
    EXPECT_TRUE(rows.typeSelect("A"));
    EXPECT_TRUE(rows.typeSelect("z"));
    EXPECT_EQ(rows.cursor(), "/f/baz");
    EXPECT_EQ(marked(), QByteArrayList({"baz"}));

    // Nothing begins with "baza", so the key alone counts, and typing goes on from it.
    EXPECT_TRUE(rows.typeSelect("a"));
    EXPECT_EQ(rows.cursor(), "/f/Alpha");
    EXPECT_TRUE(rows.typeSelect("p"));
    EXPECT_EQ(rows.cursor(), "/f/Apfel");
    // Neither `apq` nor `q` begins a name, so the cursor stays.
    EXPECT_FALSE(rows.typeSelect("q"));
    EXPECT_EQ(rows.cursor(), "/f/Apfel");

    EXPECT_TRUE(rows.typeSelect("b"));
    // The pause ends the typed prefix. Without it `ba` would find `Bar`, whereas `a` alone finds
    // `Alpha`.
    spin(1100ms);
    EXPECT_TRUE(rows.typeSelect("a"));
    EXPECT_EQ(rows.cursor(), "/f/Alpha");
}

} // namespace
} // namespace qm::test
