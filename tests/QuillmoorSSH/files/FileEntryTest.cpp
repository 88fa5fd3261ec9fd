/*
 * Checks how remote paths are split and compared as plain bytes, and how file entries show their
 * permissions and sort in a listing.
 */
#include "QuillmoorSSH/files/FileEntry.h"

#include "QuillmoorSSH/files/RemotePath.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

using Kind = FileEntry::Kind;

TEST(RemotePath, TakesPathsApart)
{
    // Each row holds a path, its parent and its name. A trailing slash is ignored, a bare name has
    // "/" as parent, and "/a//b" splits at the last slash, so its parent keeps one.
    const QByteArray cases[][3] = {{"/", "/", "/"},  {"/a/b", "/a", "b"},   {"/a/b/", "/a", "b"},
                                   {"/a", "/", "a"}, {"a/b", "a", "b"},     {"a", "/", "a"},
                                   {"", "/", "/"},   {"/a//b", "/a/", "b"}, {"//", "/", "/"}};
    for (const auto& [path, parent, name] : cases) {
        EXPECT_EQ(RemotePath::parent(path), parent) << path.constData();
        EXPECT_EQ(RemotePath::name(path), name) << path.constData();
    }
    EXPECT_EQ(RemotePath::crumbs("home//user/"),
              (std::vector<RemotePath::Crumb>{{"/", "/"}, {"home", "/home"}, {"user", "/home/user"}}));
    EXPECT_TRUE(RemotePath::isWithin("/a", "/"));
    // Whole components count, not the common prefix of the text.
    EXPECT_FALSE(RemotePath::isWithin("/ab", "/a"));
}

TEST(FileEntry, ShowsPermissions)
{
    EXPECT_EQ((FileEntry{.kind = Kind::directory, .mode = 040750}).permissionString(), "drwxr-x---");
    EXPECT_EQ((FileEntry{.kind = Kind::symlink, .mode = 0120777}).permissionString(), "lrwxrwxrwx");
    // The digits 6, 2 and 1 give "rw-", "-w-" and "--x"; the setuid bit is not shown.
    EXPECT_EQ((FileEntry{.kind = Kind::file, .mode = 0104621}).permissionString(), "-rw--w---x");
    // Without a mode there is nothing to show, not even the kind.
    EXPECT_EQ(FileEntry{.kind = Kind::directory}.permissionString(), "");
}

TEST(FileEntry, SortsFoldersFirstAndNumbersByValue)
{
    // The link to a folder sorts among the folders. Case is ignored, "Ä" stands before "b", and 9
    // comes before 10.
    std::vector<FileEntry> entries{{.name = "n10"}, {.name = "Zoo", .kind = Kind::directory},
                                   {.name = "N9"},  {.name = "link", .kind = Kind::symlink, .linksToDirectory = true},
                                   {.name = "b"},   {.name = "Äpfel"}};
    sortInListingOrder(entries);
    QStringList names;
    for (const FileEntry& entry : entries)
        names << entry.displayName();
    EXPECT_EQ(names.join(' '), "link Zoo Äpfel b N9 n10");
}

} // namespace
} // namespace qm::test
