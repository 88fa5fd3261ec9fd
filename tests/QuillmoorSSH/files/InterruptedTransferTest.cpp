#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"
#include "tests/QuillmoorSSH/files/ScriptedServer.h"
#include "tests/QuillmoorSSH/files/Trees.h"
#include "tests/support/TestServer.h"

namespace qm::test {
namespace {

enum class Route { upload, uploadWithoutPosixRename, download, withinServer };
enum class Mishap { cancel, cutBefore, cutAfter, lostReply, refusal };

struct Replaced {
    QByteArray source;
    QByteArray content;
    QByteArray oldPath;
    QByteArray oldContent;

    QByteArray target() const { return 'd' + source.sliced(1); }
};

const Replaced files[] = {{"s/file", noise(70'000, 1), "d/file", noise(40'000, 2)},
                          {"s/overFolder", "new 2", "d/overFolder/old", "old 2"},
                          {"s/overFile/x", "new 3", "d/overFile", "old 3"}};

void expectNothingLost(Tree tree, const TransferResult& result, Mishap mishap)
{
    for (const Replaced& file : files) {
        SCOPED_TRACE(file.source.constData());
        const bool arrived = tree[file.target()] == file.content;
        const bool sourceIsThere = tree[file.source] == file.content;
        EXPECT_TRUE(arrived || sourceIsThere);
        EXPECT_TRUE((arrived && !sourceIsThere) || result.cancelled || !result.errors.isEmpty());
        if (arrived || tree[file.oldPath] == file.oldContent)
            continue;
        // Only between the two renames of a swap may the old one be elsewhere, and then the user is told where.
        EXPECT_TRUE(mishap == Mishap::cutBefore || mishap == Mishap::cutAfter);
        const auto aside = std::ranges::find(tree, file.oldContent, &Tree::value_type::second);
        ASSERT_NE(aside, tree.end());
        EXPECT_TRUE(result.errors.join('\n').contains(aside->first.split('/')[1]));
    }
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
        return mishap != Mishap::cancel;
    };
    const TransferResult result = move({"s/file", "s/overFolder", "s/overFile"}, "d");
    expectNothingLost(box.tree(), result, mishap);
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
        for (int number = 1; !HasFailure(); ++number) {
            SCOPED_TRACE(testing::Message() << "mishap " << int(mishap) << " at request " << number);
            if (!moveWithMishap(GetParam(), mishap, number))
                break;
        }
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
            if (progress.doneBytes > 0 && std::exchange(alive, false))
                server.kill();
        };
        EXPECT_EQ(move({"s/f"}, "d").errors,
                  QStringList{upload ? "f: Schreiben: Verbindung getrennt" : "f: Lesen: Verbindung getrennt"});
        EXPECT_TRUE(std::ranges::includes(box.tree(), tree));
    }
}

} // namespace
} // namespace qm::test
