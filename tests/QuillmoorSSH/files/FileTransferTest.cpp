/*
 * Copies and moves small trees between backends and compares the whole sandbox afterwards, so that
 * a lost, damaged or leftover file shows. `AnyRoute` repeats its tests for every pairing of local
 * disk and servers; `Transfer` covers single cases with scripted answers, interference in
 * mid-transfer and system limits. A `SandboxTransfer` takes item names and a target folder, runs
 * the transfer, and keeps the questions asked and the last progress for the checks. Most tests
 * rest on two rules: a source must survive whatever is not completely transferred, and a target
 * must survive whatever cannot replace it.
 */
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "tests/QuillmoorSSH/files/ScriptedServer.h"
#include "tests/QuillmoorSSH/files/Trees.h"

#include <sys/resource.h>

#include <csignal>

namespace qm::test {
namespace {

using enum ConflictChoice;
using testing::IsEmpty;

constexpr bool copying = false;
constexpr bool moving = true;

/// Every route ends on this machine's disk, so the two sides overlap even where their identities differ.
class AnyRoute : public testing::TestWithParam<std::string> {
protected:
    AnyRoute()
    {
        // Both sides start as the same local backend, so "local" matches no branch and the others
        // exchange only the side that differs.
        const std::string& route = GetParam();
        if (route == "upload")
            destination = backendOverSSH();
        if (route == "download" || route == "withinServer" || route == "betweenServers")
            source = backendOverSSH();
        // Relies on the source having been set just above. Both sides then share one backend,
        // which makes `movesByRenaming` true.
        if (route == "withinServer")
            destination = source;
        if (route == "betweenServers")
            destination = backendOverSSH("other");
        if (route == "uploadWithoutPosixRename")
            destination = plainServer.emplace(false).backend;
    }

    SandboxTransfer transfer(bool move, ConflictChoice choice = replace)
    {
        return {box, source, destination, move, choice};
    }
    // With one identity on both sides a move can rename; otherwise it has to copy and then delete
    // the source.
    bool movesByRenaming() const { return source->identity() == destination->identity(); }

    // Declared before the backend pointers, so that the server is destroyed after them.
    std::optional<ScriptedServer> plainServer;
    std::shared_ptr<FileBackend> source = std::make_shared<LocalFileBackend>();
    std::shared_ptr<FileBackend> destination = source;
    const Sandbox box;
};

INSTANTIATE_TEST_SUITE_P(, AnyRoute,
                         testing::Values("local", "upload", "download", "withinServer", "betweenServers",
                                         "uploadWithoutPosixRename"),
                         [](const auto& info) { return info.param; });

TEST_P(AnyRoute, CopiesAndMovesTreesIntact)
{
    // Covers an empty file, one of exactly 32 KiB, one with an odd size over many blocks, an empty
    // folder and a name that is not valid UTF-8.
    const Tree content{
        {"t/empty", ""}, {"t/chunk", noise(32 << 10)}, {"t/caf\xe9/big", noise(2'500'001)}, {"t/void", "/"}};
    Tree expected;
    for (const auto& [path, value] : content)
        expected["copy/" + path] = expected["moved/" + path] = value;
    expected["copy/t/kept"] = "K";
    box.add(content);
    // "copy/t" already exists, so the copy has to merge into it, keep "kept" and ask nothing.
    box.add({{"copy/t/kept", "K"}, {"moved", "/"}});
    box.setMode("t/chunk", 0700);
    source->setModified(box / "t/chunk", Date::fromUnix(1'000'000'000));

    auto copy = transfer(copying);
    const TransferResult result = copy({"t"}, "copy");
    EXPECT_THAT(result.errors, IsEmpty());
    EXPECT_EQ(result.copiedFiles, 3);
    EXPECT_THAT(copy.questions, IsEmpty());
    EXPECT_EQ(copy.progress.totalBytes, 2'500'001 + (32 << 10));
    EXPECT_EQ(copy.progress.fraction(), 1);
    EXPECT_EQ(copy.progress.doneFiles, copy.progress.totalFiles);
    EXPECT_EQ(box.mode("copy/t/chunk"), 0700);
    EXPECT_EQ(source->stat(box / "copy/t/chunk")->modified, Date::fromUnix(1'000'000'000));

    // Runs after the copy because it uses up the source; `expected` therefore has no entry under
    // "t" itself.
    EXPECT_THAT(transfer(moving)({"t"}, "moved").errors, IsEmpty());
    EXPECT_TRUE(box.tree() == expected);
}

TEST_P(AnyRoute, ReplacesWhateverIsInTheWay)
{
    for (const bool move : {copying, moving}) {
        // Each item meets something different: a file, a folder, a file under a folder's name, a
        // link to a folder and a dangling link.
        const Sandbox sandbox({{"s/file", "1"},
                               {"s/overFolder", "2"},
                               {"s/overFile/x", "3"},
                               {"s/overLink", "4"},
                               {"s/overDangling", "5"},
                               {"d/file", "longer"},
                               {"d/overFolder/old", "o"},
                               {"d/overFile", "o"},
                               {"d/overLink", "->../keep"},
                               {"d/overDangling", "->nowhere"},
                               {"keep/x", "k"}});
        // Stays in both runs: "overLink" replaces the link and leaves the folder behind it alone.
        Tree expected{{"keep/x", "k"}};
        for (const auto& [path, value] : sandbox.tree()) {
            // Turns "s/file" into "d/file". After a move "s" remains as an empty folder, after a
            // copy its entries remain.
            if (path.startsWith("s/"))
                expected['d' + path.sliced(1)] = value;
            if (path.startsWith("s/"))
                move ? expected["s"] = "/" : expected[path] = value;
        }
        SandboxTransfer run(sandbox, source, destination, move);
        EXPECT_THAT(run({"s/file", "s/overFolder", "s/overFile", "s/overLink", "s/overDangling"}, "d").errors,
                    IsEmpty());
        EXPECT_EQ(run.questions.size(), 5);
        EXPECT_EQ(sandbox.tree(), expected);
    }
}

TEST_P(AnyRoute, ReplacingKeepsTheModeAndWritesThroughALink)
{
    // A link to a file is kept and its target gets the new content. The target also keeps its own
    // mode, not that of the source.
    box.add({{"s/f", "new"}, {"d/f", "->../real/target"}, {"real/target", "old"}});
    box.setMode("real/target", 0666);
    EXPECT_THAT(transfer(copying)({"s/f"}, "d").errors, IsEmpty());
    EXPECT_EQ(box.tree(), (Tree{{"s/f", "new"}, {"d/f", "->../real/target"}, {"real/target", "new"}}));
    EXPECT_EQ(box.mode("real/target"), 0666);
}

TEST_P(AnyRoute, TellsWhereTheRestOfAnOldFolderLies)
{
    for (const bool move : {copying, moving}) {
        const Sandbox sandbox({{"s/t", "new"}, {"d/t/locked/f", "old"}});
        // Nothing can be deleted from this folder, so the old "d/t" cannot be cleared away
        // completely once the new file has taken its place.
        sandbox.setMode("d/t/locked", 0555);
        const TransferResult result = SandboxTransfer(sandbox, source, destination, move)({"s/t"}, "d");
        const Tree tree = sandbox.tree();
        EXPECT_EQ(tree.at("d/t"), "new");
        // Finds the old file by its content, since its folder now has another name. The second
        // part of its path is that name, and the error has to mention it.
        const auto old = std::ranges::find(tree, "old", &Tree::value_type::second);
        ASSERT_NE(old, tree.end());
        ASSERT_EQ(result.errors.size(), 1);
        EXPECT_THAT(result.errors[0].toStdString(), testing::HasSubstr(old->first.split('/')[1].toStdString()));
    }
}

TEST_P(AnyRoute, WritesInPlaceWhereNothingCanBeCreated)
{
    // One file shrinks and one grows. "short" over "much longer" must not leave a tail of the old
    // text.
    box.add({{"s/a", "short"}, {"s/b", "much longer"}, {"d/a", "much longer"}, {"d/b", "short"}, {"route", "->d"}});
    // No new name can be created in "d", so the content cannot be prepared beside the old file and
    // has to go straight into it.
    box.setMode("d", 0555);
    EXPECT_THAT(transfer(copying)({"s/a", "s/b"}, "d").errors, IsEmpty());
    const Tree expected{
        {"s/a", "short"}, {"s/b", "much longer"}, {"d/a", "short"}, {"d/b", "much longer"}, {"route", "->d"}};
    EXPECT_EQ(box.tree(), expected);

    // "route" leads back to "d", so source and target are one file. Opening it for writing in
    // place would empty it before it was read.
    for (const bool move : {copying, moving})
        transfer(move)({"d/a"}, "route");
    EXPECT_EQ(box.tree(), expected);
}

TEST_P(AnyRoute, NeverHarmsASourceThatItMeetsAgainInTheDestination)
{
    struct Case {
        Tree tree;
        QByteArray item;
        QByteArray directory;
    };
    // In order: the same file through a linked folder, a link onto its own target, a file over the
    // folder that holds it, a link whose target lies in the folder to be replaced, a folder into
    // itself, and a folder into its own subfolder through a link.
    const Case cases[] = {
        {{{"x/f", "F"}, {"route", "->x"}}, "x/f", "route"},
        {{{"x/f", "->../d/f"}, {"d/f", "F"}}, "x/f", "d"},
        {{{"x/a/a", "F"}, {"x/a/sibling", "S"}}, "x/a/a", "x"},
        {{{"x/a", "->../d/a/inner"}, {"d/a/inner", "F"}}, "x/a", "d"},
        {{{"a/f", "F"}}, "a", "a"},
        {{{"a/sub/f", "F"}, {"route", "->a/sub"}}, "a", "route"},
    };
    for (const auto& [tree, item, directory] : cases) {
        for (const bool move : {copying, moving}) {
            const Sandbox sandbox(tree);
            const TransferResult result = SandboxTransfer(sandbox, source, destination, move)({item}, directory);
            EXPECT_EQ(sandbox.tree(), tree) << "move: " << move;
            // Each case ends in exactly one skip or one error, so no refusal goes unreported.
            EXPECT_EQ(result.skipped + result.errors.size(), 1) << item.constData();
        }
    }
}

TEST_P(AnyRoute, MovesAFolderNeitherOntoItselfNorOverItsParent)
{
    const Tree tree{{"x/a/a/f", "F"}, {"x/a/a/a/f", "inner"}, {"x/empty", "/"}, {"route", "->x"}};
    box.add(tree);
    // Seen through the link, both items already lie where they are to go, so they are skipped and
    // not merged with themselves.
    EXPECT_EQ(transfer(moving)({"x/a", "x/empty"}, "route").skipped, 2);
    EXPECT_EQ(box.tree(), tree);

    // The target "x/a" is the parent of the moved folder. The move may fail, but the check below
    // demands that every old entry is still there.
    EXPECT_EQ(transfer(moving)({"x/a/a"}, "x").errors.size(), 1);
    EXPECT_THAT(box.tree(), testing::IsSupersetOf(tree));
}

TEST_P(AnyRoute, DoesNotFollowALinkInTheDestinationBackIntoTheSource)
{
    // "d/t/one" leads to the source's "two", and "d/t/file" to the source's "one/f". Writing
    // through either would change the source. "d/t/two/f" already holds the same text, so the tree
    // stays equal even though that file is copied.
    const Tree tree{{"s/t/one/f", "1"}, {"s/t/two/f", "2"},
                    {"s/t/file", "3"},  {"d/t/one", "->../../s/t/two"},
                    {"d/t/two/f", "2"}, {"d/t/file", "->../../s/t/one/f"}};
    box.add(tree);
    EXPECT_EQ(transfer(copying)({"s/t"}, "d").errors,
              (QStringList{"one: Ordner kann nicht in sich selbst kopiert werden",
                           "file: Das Ziel gehört zur Quelle und wird nicht ersetzt"}));
    EXPECT_EQ(box.tree(), tree);
}

TEST_P(AnyRoute, ReportsWhatItCannotCopyAndGoesOn)
{
    // "zero" leads to an endless device, so a copy that read it would not finish.
    box.add({{"s/t/dangling", "->nowhere"},
             {"s/t/folderLink", "->.."},
             {"s/t/good", "G"},
             {"s/t/pipe", "|"},
             {"s/t/zero", "->/dev/zero"},
             {"s/t/ontoPipe", "P"},
             {"d/t/ontoPipe", "|"}});
    Tree expected = box.tree();
    // With errors inside, a move must leave the source folder whole, including "good", which did
    // arrive.
    expected["d/t/good"] = "G";
    // A rename would carry links and pipes along unexamined, so routes that rename test a copy
    // instead.
    TransferResult result = transfer(movesByRenaming() ? copying : moving)({"s/t"}, "d");
    // The reason given here varies with the backend, so this entry is checked by its start and
    // taken out. It stands second because the link to a folder sorts before the files.
    EXPECT_TRUE(result.errors.takeAt(1).startsWith("dangling: "));
    EXPECT_EQ(result.errors,
              (QStringList{"folderLink: Verknüpfung auf einen Ordner übersprungen", "ontoPipe: Keine reguläre Datei",
                           "pipe: Keine reguläre Datei", "zero: Keine reguläre Datei"}));
    EXPECT_EQ(box.tree(), expected);
}

TEST_P(AnyRoute, ReportsAChildThatCannotBeExamined)
{
    box.add({{"t/child", "C"}, {"d", "/"}});
    // Without the execute bit the names can be read, but the entries behind them cannot be
    // examined.
    box.setMode("t", 0600);
    EXPECT_EQ(transfer(copying)({"t"}, "d").errors.size(), 1);
}

TEST_P(AnyRoute, FillsReadOnlyFoldersAndCopiesLinksAsTheirFiles)
{
    box.add({{"t/inner/link", "->../../target"}, {"target", noise(1000)}, {"d", "/"}});
    box.setMode("target", 0600);
    // A copy that gave its folders these modes at once could not put anything into them, so the
    // modes have to follow the content.
    box.setMode("t/inner", 0500);
    box.setMode("t", 0550);
    auto copy = transfer(copying);
    EXPECT_THAT(copy({"t"}, "d").errors, IsEmpty());
    EXPECT_EQ(box.tree()["d/t/inner/link"], noise(1000));
    EXPECT_EQ((std::array{box.mode("d/t"), box.mode("d/t/inner"), box.mode("d/t/inner/link")}),
              (std::array{0550u, 0500u, 0600u}));
    // Counts the 1000 bytes of the target, not the length of the link.
    EXPECT_EQ(copy.progress.totalBytes, 1000);
}

TEST_P(AnyRoute, KeepsAFileThatAnIncompleteFolderWasToReplace)
{
    // The pipe cannot be copied, so the folder stays incomplete and must not take the place of the
    // file "d/t".
    const Tree tree{{"s/t/locked/f", "F"}, {"s/t/pipe", "|"}, {"d/t", "old"}};
    box.add(tree);
    // The partial copy has to disappear too, even if its subfolder is already read-only.
    box.setMode("s/t/locked", 0500);
    const TransferResult result = transfer(copying)({"s/t"}, "d");
    EXPECT_EQ(result.errors.last(), "t: nicht vollständig kopiert, daher nicht ersetzt");
    // "f" could be read, but it does not count, because nothing of the folder remains.
    EXPECT_EQ(result.copiedFiles, 0);
    EXPECT_EQ(box.tree(), tree);
}

class Transfer : public testing::Test {
protected:
    const std::shared_ptr<FileBackend> local = std::make_shared<LocalFileBackend>();
    const Sandbox box;
};

TEST_F(Transfer, FindsFreeNames)
{
    // The number goes before the last extension: "a.tar 2.gz" is taken, so "a.tar 3.gz" follows. A
    // leading dot starts no extension, hence ".profile 2".
    box.add({{"a.tar.gz", "1"}, {"a.tar 2.gz", "taken"}, {".profile", "2"}, {".config.json", "3"}, {"dir/f", "4"}});
    Tree expected = box.tree();
    expected.insert({{"a.tar 3.gz", "1"}, {".profile 2", "2"}, {".config 2.json", "3"}, {"dir 2/f", "4"}});
    SandboxTransfer copy(box, local, local, copying);
    // The target is the folder where the items already lie, so each gets a free name without a
    // question.
    EXPECT_EQ(copy({"a.tar.gz", ".profile", ".config.json", "dir"}, "").copiedFiles, 4);
    EXPECT_THAT(copy.questions, IsEmpty());
    EXPECT_EQ(box.tree(), expected);
}

TEST_F(Transfer, FollowsTheAnswers)
{
    const Tree before{{"s/a", "A"}, {"s/b", "B"}, {"s/c/x", "XX"}, {"d/a", "1"}, {"d/b", "2"}, {"d/c", "3"}};
    for (const bool move : {copying, moving}) {
        const auto run = [&](std::vector<ConflictAnswer> answers, const Tree& added) {
            const Sandbox sandbox(before);
            SandboxTransfer transfer(sandbox, local, local, move);
            // `at` throws when more questions come than answers, so each list also limits how
            // often the transfer may ask. An answer with `true` holds for all later conflicts.
            transfer.resolve = [&, next = 0](const ConflictQuestion&) mutable { return answers.at(next++); };
            const TransferResult result = transfer({"s/a", "s/b", "s/c"}, "d");
            EXPECT_THAT(result.errors, IsEmpty());
            EXPECT_THAT(sandbox.tree(), testing::IsSupersetOf(added));
            // A copied file adds one entry here, as nothing is replaced; a move leaves the number
            // unchanged.
            EXPECT_EQ(sandbox.tree().size(), before.size() + (move ? 0 : result.copiedFiles));
            // Skipped files must count as dealt with, or the progress would stop short of 1.
            EXPECT_TRUE(move || result.cancelled || transfer.progress.fraction() == 1);
            return result;
        };
        EXPECT_EQ(run({{skip, true}}, before).skipped, 3);
        // "a" is skipped and the second answer serves both "b" and "c", so two files are copied.
        EXPECT_EQ(run({{skip}, {keepBoth, true}}, {{"s/a", "A"}, {"d/b", "2"}, {"d/b 2", "B"}, {"d/c 2/x", "XX"}})
                      .copiedFiles,
                  2);
        EXPECT_TRUE(run({{keepBoth}, {cancel, true}}, {{"d/a 2", "A"}, {"s/b", "B"}, {"d/c", "3"}}).cancelled);
    }
}

TEST_F(Transfer, CopiesAFileToItsRealEnd)
{
    for (const qsizetype size : {0, 100, 3 << 20}) {
        const Sandbox sandbox({{"f", noise(1 << 20)}, {"d", "/"}});
        ScriptedServer server;
        // Exchanges the 1 MiB file when the request to open it arrives, after its size was looked
        // up. The new one is empty, shorter or longer, so the copy has to read to the real end.
        server.script = [&](const ScriptedServer::Request& request) {
            if (request.type == SFTPPacket::open)
                sandbox.add({{"f", noise(size, 2)}});
            return false;
        };
        EXPECT_THAT(SandboxTransfer(sandbox, server.backend, local, copying)({"f"}, "d").errors, IsEmpty());
        EXPECT_TRUE(sandbox.tree()["d/f"] == noise(size, 2));
    }
}

TEST_F(Transfer, AMoveRemovesOnlyWhatItCopied)
{
    box.add({{"t/a", "A"}, {"t/b", "B"}, {"t/sub/c", "C"}, {"d", "/"}});
    SandboxTransfer move(box, local, backendOverSSH(), moving);
    move.onProgress = [&](const TransferProgress& progress) {
        // All three files are copied at this point, but the source is not yet deleted. The
        // deletion must spare the changed "a" and the added file and still remove "b" and "c".
        if (progress.doneFiles == 3)
            box.add({{"t/a", "changed"}, {"t/sub/added", "new"}});
    };
    EXPECT_EQ(move({"t"}, "d").errors,
              QStringList{"t: kopiert, Quelle nicht gelöscht (sub: Der Ordner ist nicht leer)"});
    EXPECT_EQ(box.tree(),
              (Tree{{"t/a", "changed"}, {"t/sub/added", "new"}, {"d/t/a", "A"}, {"d/t/b", "B"}, {"d/t/sub/c", "C"}}));
}

TEST_F(Transfer, AFailedWriteLeavesTheOldFile)
{
    const Tree tree{{"s/f", noise(5000)}, {"s/g", noise(5000)}, {"d/f", "old"}};
    box.add(tree);
    rlimit before;
    ::getrlimit(RLIMIT_FSIZE, &before);
    // Lowers the soft limit alone, because an ordinary process could not raise the hard limit
    // again.
    const rlimit small{1000, before.rlim_max};
    // Beyond the limit the kernel sends this signal, which would end the process. When it is
    // ignored, the write fails with an error instead.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const TransferResult result = SandboxTransfer(box, local, local, copying)({"s/f", "s/g"}, "d");
    ::setrlimit(RLIMIT_FSIZE, &before);
    // Restored after the limit, so that the signal is not active while the limit is still low.
    std::signal(SIGXFSZ, handler);
    // "f" has an old file that must stay, and "g" has none, so no partial file may be left.
    EXPECT_EQ(result.errors, (QStringList{"f: Schreiben: Datei zu groß", "g: Schreiben: Datei zu groß"}));
    EXPECT_TRUE(box.tree() == tree);
}

TEST_F(Transfer, AMoveAcrossMountsFailsAndKeepsBoth)
{
    box.add({{"d/f/old", "old"}});
    // The test needs this folder to lie on another file system than the sandbox, so that a rename
    // between them is impossible.
    const QTemporaryDir otherMount("/dev/shm/transfer");
    writeFile(otherMount.filePath("f"), "new");
    const FileEntry item = local->stat(otherMount.filePath("f").toUtf8()).value();
    // The folder "d/f" is in the way and the answer is to replace it. When the rename fails, it
    // must be in its place with its content.
    EXPECT_EQ(SandboxTransfer(box, local, local, moving).run({item}, box / "d").errors,
              QStringList{"f: Quelle und Ziel liegen auf verschiedenen Dateisystemen"});
    EXPECT_EQ(box.tree(), (Tree{{"d/f/old", "old"}}));
    EXPECT_EQ(local->stat(item.path), item);
}

} // namespace
} // namespace qm::test
