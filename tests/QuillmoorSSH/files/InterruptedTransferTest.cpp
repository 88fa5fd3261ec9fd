/*
 * Moves and copies files between the local disk and a scripted SFTP server, or within that server,
 * lets one chosen request go wrong, and then checks what is left on disk. A Sandbox is filled from
 * a Tree, a script is set on the server before the SandboxTransfer is called, and the errors and
 * leftovers in its TransferResult are held against the tree afterwards. A script returns true when
 * it has dealt with a request itself and false to let the server go on with it. Several tests then
 * sweep the leftovers over a second server, as the next connection would. The exhaustive ones
 * raise the number of the failing request until a run ends before reaching it.
 */
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"
#include "tests/QuillmoorSSH/files/ScriptedServer.h"
#include "tests/QuillmoorSSH/files/Trees.h"
#include "tests/support/TestServer.h"

namespace qm::test {
namespace {

// Without POSIX rename the server cannot put a file over an existing name in one step, so a
// replacement there takes more than one rename and has more places to break. withinServer uses the
// same backend as source and destination.
enum class Route { upload, uploadWithoutPosixRename, download, withinServer };
// With cutBefore the request is not carried out, with cutAfter it is but the link is cut right
// after it, and with lostReply it is carried out while the link stays up. The test names the
// mishaps one by one in its loop, so a new one has to be added there as well.
enum class Mishap { cancel, cutBefore, cutAfter, lostReply, refusal };

// One file to be moved and the old one it displaces. oldPath is kept apart from target() because
// the two differ when a file replaces a folder: s/overFolder goes to d/overFolder, but the old
// content lies in d/overFolder/old.
struct Replaced {
    QByteArray source;
    QByteArray content;
    QByteArray oldPath;
    QByteArray oldContent;

    // Swaps the leading s for d: "s/overFile/x" becomes "d/overFile/x". This relies on each source
    // starting with the one-letter folder s.
    QByteArray target() const { return 'd' + source.sliced(1); }
};

// A file over a file, a file over a folder, and a folder over a file. The contents all differ and
// none is empty, so a file can be recognised by its content wherever it ends up.
const Replaced files[] = {{"s/file", noise(70'000, 1), "d/file", noise(40'000, 2)},
                          {"s/overFolder", "new 2", "d/overFolder/old", "old 2"},
                          {"s/overFile/x", "new 3", "d/overFile", "old 3"}};

// Takes the tree by value because operator[] adds the paths it does not find. Such an entry is
// empty and so equals none of the contents compared here, which makes a missing file count as not
// there.
void expectNothingLost(Tree tree, const TransferResult& result, Mishap mishap)
{
    for (const Replaced& file : files) {
        SCOPED_TRACE(file.source.constData());
        const bool arrived = tree[file.target()] == file.content;
        const bool sourceIsThere = tree[file.source] == file.content;
        EXPECT_TRUE(arrived || sourceIsThere);
        // Silence is allowed only for a finished move, with the file at the target and gone from
        // the source. A file that is still in both places, or has not arrived, needs a
        // cancellation or an error to account for it.
        EXPECT_TRUE((arrived && !sourceIsThere) || result.cancelled || !result.errors.isEmpty());
        if (arrived || tree[file.oldPath] == file.oldContent)
            continue;
        // Only between the two renames of a swap may the old one be elsewhere, and then the user is told where: once
        // the connection has failed, it is not asked to put the old one back.
        EXPECT_NE(mishap, Mishap::cancel);
        EXPECT_NE(mishap, Mishap::refusal);
        // The name of the file set aside is not known here, so it is looked up by its old content.
        const auto aside = std::ranges::find(tree, file.oldContent, &Tree::value_type::second);
        ASSERT_NE(aside, tree.end());
        // The second part of the path is the entry directly below d. For an old folder the content
        // lies one level deeper, so this takes the name of the folder set aside and not that of
        // the file "old" in it.
        EXPECT_TRUE(result.errors.join('\n').contains(aside->first.split('/')[1]));
    }
    // After a cancellation the link still works, so the transfer can clear up behind itself and
    // has no excuse for a temporary name.
    if (mishap == Mishap::cancel) {
        for (const auto& [path, content] : tree)
            EXPECT_FALSE(path.contains(".quillmoor-")) << path.constData();
    }
}

/// Moves the files, with the mishap at the request of that number. False when there were not that many.
bool moveWithMishap(Route route, Mishap mishap, int number)
{
    const Sandbox box;
    for (const Replaced& file : files)
        box.add({{file.source, file.content}, {file.oldPath, file.oldContent}});
    ScriptedServer server(route != Route::uploadWithoutPosixRename);
    const std::shared_ptr<FileBackend> local = std::make_shared<LocalFileBackend>();
    const bool fromServer = route == Route::download || route == Route::withinServer;
    SandboxTransfer move(box, fromServer ? server.backend : local, route == Route::download ? local : server.backend,
                         true);

    int requests = 0;
    server.script = [&](const ScriptedServer::Request& request) {
        // Counts the requests of the whole move, not those of one file. Requests after the chosen
        // one are passed on as usual, so after a refusal or a lost reply the clearing up meets a
        // working server.
        if (++requests != number)
            return false;
        if (mishap == Mishap::cancel)
            move.cancel();
        if (mishap == Mishap::cutAfter || mishap == Mishap::lostReply)
            server.serve(request);
        if (mishap == Mishap::cutBefore || mishap == Mishap::cutAfter)
            server.cut();
        if (mishap == Mishap::refusal)
            server.replyStatus(request, 4);
        // A cancelled request is still served, because the cancellation comes from the user's side
        // and the server knows nothing of it. In the other cases the script has already done what
        // there was to do.
        return mishap != Mishap::cancel;
    };
    const TransferResult result = move({"s/file", "s/overFolder", "s/overFile"}, "d");
    expectNothingLost(box.tree(), result, mishap);
    // If the number was not reached, nothing went wrong and the move must be free of errors. If a
    // move takes 40 requests, for example, number 41 gives an undisturbed run, and the false
    // returned for it ends the caller's loop.
    EXPECT_TRUE(requests >= number || result.errors.isEmpty());
    return requests >= number;
}

class InterruptedMove : public testing::TestWithParam<Route> {};

INSTANTIATE_TEST_SUITE_P(, InterruptedMove,
                         testing::Values(Route::upload, Route::uploadWithoutPosixRename, Route::download,
                                         Route::withinServer));

TEST_P(InterruptedMove, LosesNothingAtAnyRequest)
{
    for (const Mishap mishap :
         {Mishap::cancel, Mishap::cutBefore, Mishap::cutAfter, Mishap::lostReply, Mishap::refusal}) {
        // There is no upper limit, as the number of requests depends on the route: the loop ends
        // with the first run that is too short for its number. HasFailure stays set for the rest
        // of the test, so after a failure the remaining mishaps are not run either.
        for (int number = 1; !HasFailure(); ++number) {
            SCOPED_TRACE(testing::Message() << "mishap " << int(mishap) << " at request " << number);
            if (!moveWithMishap(GetParam(), mishap, number))
                break;
        }
    }
}

/// Local files and the scripted server, one on each side, either way round.
struct Ends {
    explicit Ends(bool upload) : upload(upload) {}

    ScriptedServer server;
    const std::shared_ptr<FileBackend> local = std::make_shared<LocalFileBackend>();
    const bool upload;

    std::shared_ptr<FileBackend> source() const { return upload ? local : server.backend; }
    std::shared_ptr<FileBackend> destination() const { return upload ? server.backend : local; }
};

TEST(InterruptedTransfer, StopsAtTheFirstRequestThatASilentServerLeavesUnanswered)
{
    // In a Tree the value "/" stands for an empty folder, which would otherwise not show up, since
    // files are listed by their full paths.
    Tree tree{{"d", "/"}};
    QByteArrayList items;
    for (int number = 0; number < 8; ++number) {
        tree["s/" + QByteArray::number(number)] = noise(1000, number);
        items << "s/" + QByteArray::number(number);
    }
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const Sandbox box(tree);
        Ends ends(upload);
        SandboxTransfer move(box, ends.source(), ends.destination(), true);
        // The mode changes before the request is passed on, so this first open is itself the one
        // that gets no answer. A count of 1 afterwards shows that nothing more was sent to the
        // silent server.
        ends.server.script = [&](const ScriptedServer::Request& request) {
            if (request.type == SFTPPacket::open)
                ends.server.mode = ScriptedServer::Mode::silent;
            return false;
        };
        const TransferResult result = move(items, "d");
        EXPECT_EQ(ends.server.unanswered, 1);
        ASSERT_EQ(result.errors.size(), 1) << result.errors.join('\n').toStdString();
        // The German text says that 7 were not tried: of the 8 files one failed, and the other 7
        // are summed up in the same line instead of getting an error each.
        EXPECT_TRUE(result.errors.front().endsWith("; 7 nicht versucht")) << result.errors.front().toStdString();
        EXPECT_FALSE(result.cancelled);
        // Checks that what was there before is still there and unchanged. Additional entries are
        // allowed, such as a draft that could not be removed. Both trees must be sorted by path
        // for this.
        EXPECT_TRUE(std::ranges::includes(box.tree(), tree));
    }
}

// What was skipped or refused has been dealt with: only what the loss kept from being tried counts as not tried.
TEST(InterruptedTransfer, CountsAsNotTriedOnlyWhatTheLossLeftUndone)
{
    const Sandbox box({{"s/a", "A"},
                       {"s/b", "B"},
                       {"s/c", "C"},
                       {"s/d", "D"},
                       {"d/a", "old"},
                       {"d/c/h", "H"},
                       {"d/c/sub", "/"},
                       {"x/f", "F"},
                       {"x/g", "G"}});
    // Cuts the link at the first rename without carrying it out, so the sandbox keeps its files
    // for the second call. If there are several errors they are joined, and the caller's check of
    // the ending then looks at the last one.
    const auto lossLine = [&](bool move, const QByteArrayList& items, const QByteArray& directory) {
        ScriptedServer server;
        SandboxTransfer transfer(box, server.backend, server.backend, move, ConflictChoice::skip);
        server.script = [&](const ScriptedServer::Request& request) {
            if (request.type == SFTPPacket::rename)
                server.cut();
            return request.type == SFTPPacket::rename;
        };
        const TransferResult result = transfer(items, directory);
        return result.errors.size() == 1 ? result.errors.front() : result.errors.join('\n');
    };
    // d/c already lies in d, and s/a is skipped because d/a exists. The rename of s/b loses the
    // link, which leaves s/c and s/d as the 2 not tried.
    EXPECT_THAT(lossLine(true, {"d/c", "s/a", "s/b", "s/c", "s/d"}, "d").toStdString(),
                testing::EndsWith("; 2 nicht versucht"));
    // Here d/c would be copied into a folder inside itself, which is refused. x/f loses the link
    // at its rename, and x/g is the 1 left over.
    EXPECT_THAT(lossLine(false, {"d/c", "x/f", "x/g"}, "d/c/sub").toStdString(),
                testing::EndsWith("; 1 nicht versucht"));
}

// Looks at the whole path and not just the last name, so files inside a draft folder count as
// drafts too.
bool isDraft(const QByteArray& path)
{
    return path.contains(".quillmoor-");
}

// A folder that held nothing but drafts disappears from the result altogether. Whoever compares it
// with a real tree has to put the empty folder back as "/".
Tree withoutDrafts(Tree tree)
{
    std::erase_if(tree, [](const auto& entry) { return isDraft(entry.first); });
    return tree;
}

/// Has the request of that type and number cut the link, before or after the server carries it out.
void cutAt(ScriptedServer& server, SFTPPacket type, int number, bool isCarriedOut,
           const std::function<void()>& meanwhile)
{
    // The count lives in the lambda and goes up for requests of the given type alone, so write
    // number 20 lets 19 writes through, whatever comes between them. meanwhile is captured by
    // value because the script outlives this call, and it runs after the cut, when the transfer
    // can no longer respond over this link.
    server.script = [&server, type, number, isCarriedOut, meanwhile, seen = 0](const auto& request) mutable {
        if (request.type != type || ++seen != number)
            return false;
        if (isCarriedOut)
            server.serve(request);
        server.cut();
        meanwhile();
        return true;
    };
}

// Whatever the cut and whoever writes the name during it, the name holds a whole file or nothing, and the next
// connection removes our drafts and nothing else.
TEST(InterruptedTransfer, ANameNeverHoldsPartOfAFileAndOnlyDraftsAreSwept)
{
    const QByteArray content = noise(1 << 20);
    const QByteArray theirs = noise(20 << 15, 7);
    const std::pair<SFTPPacket, int> cuts[] = {{SFTPPacket::open, 1},  {SFTPPacket::write, 1}, {SFTPPacket::write, 20},
                                               {SFTPPacket::close, 1}, {SFTPPacket::lstat, 2}, {SFTPPacket::rename, 1}};
    for (const auto& [type, number] : cuts) {
        for (const bool isCarriedOut : {false, true}) {
            for (const bool isWrittenMeanwhile : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "cut at request " << int(type) << " number " << number << ", carried out "
                             << isCarriedOut << ", written meanwhile " << isWrittenMeanwhile);
                const Sandbox box({{"s/f", content}, {"d", "/"}});
                // Declared outside the block so that it outlives the transfer and its connection,
                // which are both gone before the tree is read.
                TransferResult result;
                {
                    Ends ends(true);
                    SandboxTransfer copy(box, ends.source(), ends.destination(), false);
                    cutAt(ends.server, type, number, isCarriedOut, [&] {
                        if (isWrittenMeanwhile)
                            ScriptedServer::writeAsAnotherClient(box / "d/f", theirs);
                    });
                    result = copy({"s/f"}, "d");
                }
                const Tree cut = box.tree();
                // Only a rename that was carried out gives the file its final name. The other
                // client writes after the cut, so when it does write, its content is expected even
                // over a file already placed.
                const bool isPlaced = type == SFTPPacket::rename && isCarriedOut;
                if (isWrittenMeanwhile)
                    EXPECT_TRUE(cut.at("d/f") == theirs);
                else if (isPlaced)
                    EXPECT_TRUE(cut.at("d/f") == content);
                else
                    EXPECT_FALSE(cut.contains("d/f"));

                ASSERT_EQ(result.errors.size(), 1);
                EXPECT_THAT(result.errors.front().toStdString(),
                            testing::AllOf(testing::StartsWith("f: "), testing::Not(testing::StartsWith("f: f: "))));
                const auto isLeftover = [&](const QByteArray& path) {
                    return std::ranges::any_of(result.leftovers,
                                               [&](const Leftover& left) { return left.path == path; });
                };
                // Checked in this direction only: each draft on disk must be remembered, but a
                // leftover may name something that is no longer there. Sweeping it must succeed
                // all the same.
                for (const auto& [path, ignored] : cut)
                    EXPECT_TRUE(!isDraft(path) || isLeftover(box / path)) << path.constData();
                // The German text promises removal at the next connection. An error that says so
                // must name each leftover.
                if (result.errors.front().contains("wird beim nächsten Verbinden entfernt")) {
                    for (const Leftover& leftover : result.leftovers)
                        EXPECT_TRUE(result.errors.front().contains(RemotePath::name(leftover.path)));
                }
                const ScriptedServer again;
                for (const Leftover& leftover : result.leftovers)
                    EXPECT_TRUE(leftover.sweep(*again.backend));
                // The expected tree is the one from just after the cut, less the drafts, so the
                // sweep must spare the other client's file as well as a file already placed.
                // Without d/f nothing remains in d, and it shows up as an empty folder.
                Tree swept = withoutDrafts(cut);
                if (!swept.contains("d/f"))
                    swept["d"] = "/";
                EXPECT_TRUE(box.tree() == swept);
            }
        }
    }
}

TEST(InterruptedTransfer, ADraftFolderIsSweptToo)
{
    const Tree tree{{"s/f/g", noise(100'000)}, {"d/f", "old"}};
    const Sandbox box(tree);
    TransferResult result;
    {
        Ends ends(true);
        SandboxTransfer copy(box, ends.source(), ends.destination(), false);
        // The first write is cut before it is carried out, so the folder meant to replace the old
        // file d/f is still a draft. Both leftovers have to go for the tree to equal the one at
        // the start.
        cutAt(ends.server, SFTPPacket::write, 1, false, [] {});
        result = copy({"s/f"}, "d");
    }
    ASSERT_EQ(result.leftovers.size(), 2u);
    EXPECT_TRUE(std::ranges::any_of(result.leftovers, &Leftover::isFolder));
    const ScriptedServer again;
    for (const Leftover& leftover : result.leftovers)
        EXPECT_TRUE(leftover.sweep(*again.backend));
    EXPECT_TRUE(box.tree() == tree);
}

/// Copies a folder that is merged into one of the same name, one of its files replacing an old one, and cuts the link
/// at the request of that number, before or after the server carries it out. False when there were not that many.
bool copyFolderWithCut(bool offersPosixRename, int number, bool isCarriedOut)
{
    const QByteArray oldContent = "old b";
    // Covers a new file, a file that replaces an old one, and a new subfolder, so the cut can fall
    // into each of these steps.
    const Tree tree{{"s/t/a", noise(5'000)}, {"s/t/b", noise(100'000, 2)}, {"s/t/sub/c", "C"}, {"d/t/b", oldContent}};
    const Sandbox box(tree);
    TransferResult result;
    int requests = 0;
    {
        const std::shared_ptr<FileBackend> local = std::make_shared<LocalFileBackend>();
        ScriptedServer server(offersPosixRename);
        SandboxTransfer copy(box, local, server.backend, false);
        server.script = [&](const ScriptedServer::Request& request) {
            if (++requests != number)
                return false;
            if (isCarriedOut)
                server.serve(request);
            server.cut();
            return true;
        };
        result = copy({"s/t"}, "d");
    }
    const QString errors = result.errors.join('\n');
    const auto isLeftover = [&](const QByteArray& path) {
        return std::ranges::any_of(result.leftovers, [&](const Leftover& left) { return left.path == box / path; });
    };
    // The one thing of ours that may stay is the old file set aside when it is not known whether its replacement is in
    // place, and then the user is told where it lies.
    const auto isToldAside = [&](const Tree& now, const QByteArray& path) {
        // Both the content and the message have to fit: a temporary name with anything but the old
        // content in it, or one the errors do not mention, is not excused.
        return now.at(path) == oldContent && errors.contains(QString::fromUtf8(RemotePath::name(path)));
    };
    const Tree cut = box.tree();
    for (const auto& [path, content] : cut)
        EXPECT_TRUE(!isDraft(path) || isLeftover(path) || isToldAside(cut, path)) << path.constData();
    const ScriptedServer again;
    for (const Leftover& leftover : result.leftovers)
        EXPECT_TRUE(leftover.sweep(*again.backend));
    const Tree swept = box.tree();
    // The same check after the sweep, without the excuse of being remembered: what could be swept
    // must now be gone.
    for (const auto& [path, content] : swept)
        EXPECT_TRUE(!isDraft(path) || isToldAside(swept, path)) << path.constData();
    // If the name exists, it holds one whole version, the 5 bytes of the old file or the 100,000
    // of the new one, and nothing in between.
    if (swept.contains("d/t/b")) {
        EXPECT_TRUE(swept.at("d/t/b") == oldContent || swept.at("d/t/b") == tree.at("s/t/b"));
    }
    return requests >= number;
}

// Whatever request of a folder copy the link breaks at, all that the copy made under names of its own is remembered,
// so the next connection leaves nothing of it.
TEST(InterruptedTransfer, EverythingOfOursThatACutLeavesIsRemembered)
{
    for (const bool offersPosixRename : {true, false}) {
        for (const bool isCarriedOut : {false, true}) {
            for (int number = 1; !testing::Test::HasFailure(); ++number) {
                SCOPED_TRACE(testing::Message() << "posix rename " << offersPosixRename << ", carried out "
                                                << isCarriedOut << ", cut at request " << number);
                if (!copyFolderWithCut(offersPosixRename, number, isCarriedOut))
                    break;
            }
        }
    }
}

// Another client that stores the name while our draft is written keeps its file, unless the answer is to replace it.
TEST(InterruptedTransfer, ANameTakenMeanwhileIsAClash)
{
    const QByteArray ours = noise(100'000);
    const QByteArray theirs = noise(5'000, 3);
    for (const bool upload : {true, false}) {
        // d is empty at the start, so there is no clash until the other client writes. The answer
        // then decides which files remain, and s/f stays in each case because this is a copy.
        for (const auto& [choice, expected] :
             {std::pair{ConflictChoice::skip, Tree{{"s/f", ours}, {"d/f", theirs}}},
              {ConflictChoice::keepBoth, Tree{{"s/f", ours}, {"d/f", theirs}, {"d/f 2", ours}}},
              {ConflictChoice::replace, Tree{{"s/f", ours}, {"d/f", ours}}}}) {
            SCOPED_TRACE(testing::Message() << "upload " << upload << ", choice " << int(choice));
            const Sandbox box({{"s/f", ours}, {"d", "/"}});
            Ends ends(upload);
            SandboxTransfer copy(box, ends.source(), ends.destination(), false, choice);
            // Upwards the draft is renamed on the server, downwards once the server has given the end of the file.
            ends.server.script = [&, written = false](const ScriptedServer::Request& request) mutable {
                // ours is 100,000 bytes long, so a read at that offset or beyond gets no more
                // data, just the end of the file. By then the draft is complete but does not have
                // its name yet.
                const bool isLastStep = upload ? request.type == SFTPPacket::rename
                                               : request.type == SFTPPacket::read && request.offset() >= 100'000;
                // Writes once only. Replacing or keeping both can lead to another rename, and a
                // second write there would bring back the clash that has just been answered.
                if (isLastStep && !std::exchange(written, true))
                    ScriptedServer::writeAsAnotherClient(box / "d/f", theirs);
                return false;
            };
            const TransferResult result = copy({"s/f"}, "d");
            EXPECT_THAT(result.errors, testing::IsEmpty());
            ASSERT_EQ(copy.questions.size(), 1u);
            // The size of 5,000 in the question shows that it describes the file just written by
            // the other client.
            EXPECT_EQ(copy.questions.front().destination.size, quint64(theirs.size()));
            EXPECT_TRUE(box.tree() == expected);
        }
    }
}

TEST(InterruptedTransfer, DestroysNothingForWritesThatAServerConfirmedAndDropped)
{
    const QByteArray content = noise(100'000);
    // A folder that replaces a file destroys it once the files in it are whole.
    const struct {
        bool move;
        Tree tree;
        // The names that start the error lines, in order. With a folder the file g fails first,
        // and then the folder f that should have held it.
        QStringList failing;
    } cases[] = {{true, {{"s/f", content}, {"d", "/"}}, {"f"}},
                 {false, {{"s/f", content}, {"d", "/"}}, {"f"}},
                 {true, {{"s/f", content}, {"d/f", "old"}}, {"f"}},
                 {false, {{"s/f", content}, {"d/f", "old"}}, {"f"}},
                 {false, {{"s/f/g", content}, {"d/f", "old"}}, {"g", "f"}}};
    for (const auto& [move, tree, failing] : cases) {
        SCOPED_TRACE(testing::Message() << "move " << move << ", replace " << tree.contains("d/f") << ", folder "
                                        << tree.contains("s/f/g"));
        const Sandbox box(tree);
        Ends ends(true);
        // The server confirms each write without storing it, so the replies alone do not show the
        // loss. The transfer has to notice it before it removes the source of a move or the old
        // file.
        ends.server.mode = ScriptedServer::Mode::dropsWrites;
        SandboxTransfer transfer(box, ends.source(), ends.destination(), move);
        const TransferResult result = transfer({"s/f"}, "d");
        ASSERT_EQ(result.errors.size(), failing.size()) << result.errors.join('\n').toStdString();
        for (qsizetype line = 0; line < failing.size(); ++line)
            EXPECT_TRUE(result.errors[line].startsWith(failing[line] + ": ")) << result.errors[line].toStdString();
        EXPECT_EQ(result.copiedFiles, 0);
        // Compares for equality, so a draft left behind would fail here too: the link is intact
        // and the clearing up can be done.
        EXPECT_EQ(box.tree(), tree);
    }
}

TEST(InterruptedTransfer, SurvivesTheDeathOfTheServer)
{
    const Tree tree{{"s/f", noise(8 << 20)}, {"d/f", "old"}};
    for (const bool upload : {true, false}) {
        const Sandbox box(tree);
        TestServer server;
        const std::shared_ptr<FileBackend> remote =
            await(SFTPFileBackend::open(connectTo(server.as()), "", "server", 60));
        const std::shared_ptr<FileBackend> local = std::make_shared<LocalFileBackend>();
        SandboxTransfer move(box, upload ? local : remote, upload ? remote : local, true);
        move.onProgress = [&, alive = true](const TransferProgress& progress) mutable {
            // Kills the server at the first report of bytes done, and once only. The check of
            // doneBytes comes first so that a report of 0 bytes does not use up the one chance.
            // The 8 MiB file leaves plenty still to transfer at that point.
            if (progress.doneBytes > 0 && std::exchange(alive, false))
                server.kill();
        };
        const TransferResult result = move({"s/f"}, "d");
        ASSERT_EQ(result.errors.size(), 1);
        // The German texts say that the connection was lost while writing or while reading: the
        // side named is the remote one, which is written to on an upload and read from on a
        // download.
        EXPECT_TRUE(result.errors.front().startsWith(upload ? "f: Schreiben: Verbindung getrennt"
                                                            : "f: Lesen: Verbindung getrennt"))
            << result.errors.front().toStdString();
        // Over the dead link the draft beside the old file cannot go, and is remembered.
        EXPECT_EQ(result.leftovers.size(), upload ? 1u : 0u);
        EXPECT_TRUE(std::ranges::includes(box.tree(), tree));
    }
}

} // namespace
} // namespace qm::test
