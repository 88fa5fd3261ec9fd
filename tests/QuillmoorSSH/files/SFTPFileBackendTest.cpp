/*
 * Drives the SFTP backend through transfers, listings and single calls while the server
 * misbehaves, then checks the error texts and the files left on disk. The fixture joins a scripted
 * server, a local backend and one sandbox folder that both of them see, so a file can travel in
 * either direction within it. A test sets the server's script or mode first, as requests are
 * handled inside the client's own call. A script that returns true has dealt with the request;
 * false leaves it to the real server. The tests outside the fixture use real SSH connections
 * instead, for startup, closing and threads.
 */
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorSSH/connection/HardTimeout.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/FileOps.h"
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/sftp/SFTPError.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"
#include "tests/QuillmoorSSH/files/ScriptedServer.h"
#include "tests/QuillmoorSSH/files/Trees.h"
#include "tests/support/TestServer.h"

#include <thread>

namespace qm::test {
namespace {

using Request = ScriptedServer::Request;
using testing::IsEmpty;

class OddServer : public testing::Test {
protected:
    /// Has requests of one type dealt with by the action alone.
    void on(SFTPPacket type, const std::function<void(Request&)>& action)
    {
        // The action is copied into the script, but whatever it captured by reference must live as
        // long as requests arrive. Setting a script replaces the one before, so two calls do not
        // add up.
        server.script = [=](Request& request) {
            if (request.type == type)
                action(request);
            return request.type == type;
        };
    }

    /// Has every folder, whether it exists or not, list these names.
    void listEverywhere(const std::vector<SFTPName>& names)
    {
        // One flag serves all handles: an opendir clears it, the next readdir gives the names and
        // sets it, and later ones get status 1, the end of the listing. Two listings that
        // overlapped would disturb each other.
        server.script = [=, this, listed = false](Request& request) mutable {
            if (request.type == SFTPPacket::opendir) {
                listed = false;
                server.reply(request, SFTPPacket::handle, WireWriter().string("invented").take());
            } else if (request.type == SFTPPacket::readdir) {
                std::exchange(listed, true) ? server.replyStatus(request, 1) : server.replyNames(request, names);
            }
            return request.type == SFTPPacket::opendir || request.type == SFTPPacket::readdir;
        };
    }

    /// Copies s/f up into the folder while the script holds replies back until a later request: a client that waited
    /// for them would wait out the time limit. Gives the questions that it was asked.
    std::vector<ConflictQuestion> uploadWithoutWaiting(const QByteArray& folder)
    {
        // The limit is in seconds. A client that waited for a held reply would lose 20 s, twice
        // the 10,000 ms allowed below, so a slow machine is not mistaken for a waiting client.
        backend.requestTimeout = 20;
        SandboxTransfer copy(box, local, server.backend, false);
        QElapsedTimer clock;
        clock.start();
        EXPECT_THAT(copy({"s/f"}, folder).errors, IsEmpty());
        EXPECT_LT(clock.elapsed(), 10'000);
        EXPECT_EQ(box.tree()[folder + "/f"], tree.at("s/f"));
        return copy.questions;
    }

    SandboxTransfer download(bool move = true) { return {box, server.backend, local, move}; }
    SandboxTransfer upload() { return {box, local, server.backend, true}; }

    ScriptedServer server;
    SFTPFileBackend& backend = *server.backend;
    const std::shared_ptr<FileBackend> local = std::make_shared<LocalFileBackend>();
    // Declared before the box, which is filled from it. At 32 KiB a chunk, 1,000,003 bytes make 30
    // full chunks and a shorter last one, more than the 16 that may be in flight.
    const Tree tree{{"s/f", noise(1'000'003)}, {"d/f", "old"}};
    const Sandbox box{tree};
};

TEST_F(OddServer, ShortReadsDoNotCutAFile)
{
    on(SFTPPacket::read, [&](Request& request) {
        // A read's fields end in the wanted length, so only the last four bytes are exchanged. Of
        // 32,768 bytes asked for, 5,000 come back, and the client has to ask again for the other
        // 27,768.
        request.fields = request.fields.chopped(4) +
                         WireWriter().uint32(std::min(WireReader(request.fields.last(4)).uint32(), 5000u)).take();
        server.send(server.serve(request));
    });
    EXPECT_THAT(download()({"s/f"}, "d").errors, IsEmpty());
    // The folder s shows up as "/" because the move has emptied it.
    EXPECT_TRUE(box.tree() == (Tree{{"s", "/"}, {"d/f", tree.at("s/f")}}));
}

TEST_F(OddServer, AMoveKeepsASourceThatEndedTooSoon)
{
    // Status 1 means the end of the file, here already at the first read. A move that took this
    // for success would delete the only full copy.
    on(SFTPPacket::read, [&](Request& request) { server.replyStatus(request, 1); });
    EXPECT_EQ(download()({"s/f"}, "d").errors.size(), 1);
    EXPECT_TRUE(box.tree()["s/f"] == tree.at("s/f"));
}

TEST_F(OddServer, SixteenChunksAreInFlightAndSilenceEndsInATimeout)
{
    int unanswered = 0;
    // Counting without replying leaves the request open, since the script still says that it was
    // dealt with.
    on(SFTPPacket::read, [&](Request&) { ++unanswered; });
    EXPECT_EQ(download()({"s/f"}, "d").errors, QStringList{"f: Lesen: keine Antwort nach 0 s"});
    // Reset here so that the writes below are counted from zero.
    EXPECT_EQ(std::exchange(unanswered, 0), 16);

    on(SFTPPacket::write, [&](Request&) { ++unanswered; });
    const TransferResult uploaded = upload()({"s/f"}, "d");
    ASSERT_EQ(uploaded.errors.size(), 1);
    EXPECT_TRUE(uploaded.errors.front().startsWith("f: Schreiben: keine Antwort nach 0 s ("));
    EXPECT_EQ(unanswered, 16);
    // Nothing is asked of a server after its silence, so the empty draft stays for the next connection.
    ASSERT_EQ(uploaded.leftovers.size(), 1u);
    // The draft's name is known only from the leftovers. It is empty because the real server
    // carried out its creation but never saw a write.
    Tree withDraft = tree;
    withDraft["d/" + RemotePath::name(uploaded.leftovers.front().path)] = "";
    EXPECT_TRUE(box.tree() == withDraft);
}

// The look sent with the creation decides, so an existing file is asked about and kept, copied or moved.
TEST_F(OddServer, AServerThatIgnoresExclusiveCreationStillOverwritesNothing)
{
    server.mode = ScriptedServer::Mode::ignoresExclusive;
    // Different sizes and seeds, so that an overwritten target could not pass for the old one.
    const Tree tree{{"small/f", noise(20'000, 4)}, {"big/f", noise(60'000, 5)}};
    box.add(tree);
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        SandboxTransfer transfer(box, local, server.backend, move, ConflictChoice::skip);
        const TransferResult result = transfer({"small/f"}, "big");
        EXPECT_EQ(transfer.questions.size(), 1u);
        EXPECT_EQ(result.skipped, 1);
        // Compares pairs of path and content, and both maps are sorted as this needs. The source
        // has to be there after the move too, since a skipped file was not moved.
        EXPECT_TRUE(std::ranges::includes(box.tree(), tree));
    }
}

// A server may end a read early, as if the file ended there. Only a source that has shrunk since its listing explains
// a short copy.
TEST_F(OddServer, AShortCopyReplacesNothingUnlessTheSourceShrank)
{
    // Reads from offset 32,768 on report the end, so most of the 1,000,003 bytes never arrive.
    server.mode = ScriptedServer::Mode::endsReadsEarly;
    const TransferResult cut = download(false)({"s/f"}, "d");
    ASSERT_EQ(cut.errors.size(), 1);
    EXPECT_EQ(cut.errors.front(), "f: Lesen: Die Kopie ist kürzer als erwartet");
    EXPECT_TRUE(box.tree() == tree);

    box.add({{"s/g", noise(50'000, 6)}, {"d/g", "old"}});
    // The size of 50,000 is taken before the transfer starts, and the file shrinks just before the
    // real server opens it. What is left lies within the first chunk, so the mode, which is still
    // on, cuts nothing more off.
    server.script = [&](const Request& request) {
        if (request.type == SFTPPacket::open)
            QFile::resize(box / "s/g", 10'000);
        return false;
    };
    EXPECT_THAT(download(false)({"s/g"}, "d").errors, IsEmpty());
    EXPECT_TRUE(box.tree()["d/g"] == noise(50'000, 6).first(10'000));
}

TEST_F(OddServer, AFailedCloseFailsTheUpload)
{
    // The replies to the writes were all good, so the close is the last chance to hear of the
    // failure. The old target must survive it and the draft must go.
    on(SFTPPacket::close, [&](Request& request) { server.replyStatus(request, 4, "Quota"); });
    EXPECT_EQ(upload()({"s/f"}, "d").errors, QStringList{"f: Schließen: Quota"});
    EXPECT_TRUE(box.tree() == tree);
}

// The close is sent without waiting for the time, and only its own failure fails the upload.
TEST_F(OddServer, TheTimeTravelsWithTheClose)
{
    const Date date = Date::fromUnix(1'000'000'000);
    // A date long past, which a fresh upload could not get by chance.
    local->setModified(box / "s/f", date);
    box.add({{"new", "/"}});
    for (const auto& [folder, isRefused] : {std::pair{"new", false}, {"d", true}}) {
        SCOPED_TRACE(folder);
        std::optional<Request> dated;
        // The request for the time is kept unanswered until the close arrives. Its reply goes out
        // first, then the close itself is left to the real server.
        server.script = [&, isRefused = isRefused](Request& request) {
            if (request.type == SFTPPacket::fsetstat)
                dated = request;
            else if (request.type == SFTPPacket::close && dated)
                isRefused ? server.replyStatus(*dated, 3) : server.send(server.serve(*dated));
            return request.type == SFTPPacket::fsetstat;
        };
        uploadWithoutWaiting(folder);
        ASSERT_TRUE(dated);
        // When the time was refused, the file is there with its full content but with another
        // date.
        EXPECT_EQ(local->stat(box / folder + "/f")->modified == date, !isRefused);
    }
}

// The look at the target is answered only once the creation of its draft has been asked for as well. What the look
// finds is there, whatever the creation says.
TEST_F(OddServer, TheLookAtANewFileTravelsWithItsCreation)
{
    box.add({{"new", "/"}, {"claimed", "/"}});
    for (const auto& [folder, isClaimed] : {std::pair{"new", false}, {"claimed", true}}) {
        SCOPED_TRACE(folder);
        std::optional<Request> look;
        bool isLookHeld = false;
        server.script = [&, isClaimed = isClaimed](Request& request) {
            // Only the first look is held back; later ones are answered as usual.
            if (request.type == SFTPPacket::lstat && !std::exchange(isLookHeld, true)) {
                look = request;
                return true;
            }
            // Answers the look before the creation is carried out, so the true answer for "new" is
            // still that nothing is there. For "claimed" the reply invents a regular file of 3
            // bytes, which must lead to one question although the creation then succeeds.
            if (request.type == SFTPPacket::open && look) {
                WireWriter file;
                SFTPAttributes{.size = 3, .permissions = 0100644}.write(file);
                isClaimed ? server.reply(*look, SFTPPacket::attrs, file.take()) : server.send(server.serve(*look));
                look.reset();
            }
            return false;
        };
        EXPECT_EQ(uploadWithoutWaiting(folder).size(), isClaimed ? 1u : 0u);
    }
}

// The creation that went with a look that failed leaves no empty file behind.
TEST_F(OddServer, AFailedLookAtANewFileCreatesNothing)
{
    box.add({{"new", "/"}});
    // Status 4 is a general failure, unlike 2 for a missing file, so the client cannot conclude
    // that the name is free.
    on(SFTPPacket::lstat, [&](Request& request) { server.replyStatus(request, 4, "refused"); });
    SandboxTransfer copy(box, local, server.backend, false);
    EXPECT_EQ(copy({"s/f"}, "new").errors.size(), 1);
    EXPECT_FALSE(box.tree().contains("new/f"));
}

TEST_F(OddServer, StatusCodesBecomeReasons)
{
    // Codes 2 and 3 have texts of their own, whatever the server says. Others show the server's
    // message, or without one the name of the code, or its number if it has no name, as with 9.
    const std::tuple<quint32, QByteArray, QString> cases[] = {
        {2, "gone", "x: nicht gefunden"}, {3, "denied", "x: keine Berechtigung"}, {4, "Failure", "x: Failure"},
        {4, "", "x: SSH_FX_FAILURE"},     {7, "", "x: SSH_FX_CONNECTION_LOST"},   {9, "", "x: SSH_FX_9"}};
    for (const auto& [code, message, text] : cases) {
        on(SFTPPacket::remove,
           [&, code = code, message = message](Request& request) { server.replyStatus(request, code, message); });
        EXPECT_EQ(errorTextOf([&] { backend.removeFile("/a/x"); }), text);
    }
}

TEST_F(OddServer, LateAndUnknownRepliesAreIgnored)
{
    QByteArray late;
    // Carried out but not sent, so the first call runs into its time limit and its reply can be
    // delivered later.
    on(SFTPPacket::realpath, [&](Request& request) { late = server.serve(request); });
    const auto timeout = thrownBy<OperationTimeout>([&] { backend.homeDirectory(); }).value();
    EXPECT_EQ(timeout.description(), "Home: keine Antwort nach 0 s");
    EXPECT_TRUE(isConnectionLoss(timeout));

    // First comes a reply to an id that was not asked for. Then three packets arrive in one piece,
    // with the right one between two copies of the late one, so the client has to split them and
    // match each by its id.
    on(SFTPPacket::realpath, [&](Request& request) {
        server.replyStatus({.id = request.id + 1000}, 4);
        server.send(late + server.serve(request) + late);
    });
    EXPECT_EQ(backend.realPath(box / "s/../d"), box / "d");
}

TEST_F(OddServer, MalformedRepliesAreRefused)
{
    const auto reader = backend.openForReading(box / "s/f");
    // In order: more bytes than were asked for, a string shorter than it claims, success without
    // data, a reply of the wrong type, and a status without a code.
    const std::pair<SFTPPacket, QByteArray> replies[] = {{SFTPPacket::data, WireWriter().string("12345").take()},
                                                         {SFTPPacket::data, WireWriter().uint32(4).bytes("123").take()},
                                                         {SFTPPacket::status, WireWriter().uint32(0).take()},
                                                         {SFTPPacket::handle, WireWriter().string("1").take()},
                                                         {SFTPPacket::status, ""}};
    for (const auto& [type, fields] : replies) {
        on(SFTPPacket::read,
           [&, type = type, fields = fields](Request& request) { server.reply(request, type, fields); });
        EXPECT_EQ(errorTextOf([&] { reader->read(0, 4); }), "Lesen: ungültige Antwort des Servers");
    }
    // Announces 4,294,967,295 names and sends none. The count must not be believed before the
    // names are there.
    on(SFTPPacket::readdir, [&](Request& request) { server.reply(request, SFTPPacket::name, "\xff\xff\xff\xff"); });
    EXPECT_EQ(errorTextOf([&] { backend.list(box / "s"); }), "s: ungültige Antwort des Servers");

    // A packet length of 2,147,483,647 leaves no way to tell where the next packet begins, so it
    // counts as a lost connection. It comes last because the session is of no use afterwards.
    on(SFTPPacket::read, [&](Request&) { server.send("\x7f\xff\xff\xff"); });
    EXPECT_TRUE(isConnectionLoss(thrownBy<FileBackendError>([&] { reader->read(0, 4); }).value()));
}

// Each page of a listing has its own time limit, so a long folder from a server that keeps answering is no silence.
TEST_F(OddServer, AListingThatKeepsComingHasNoTimeout)
{
    Tree many;
    for (int number = 0; number < 1000; ++number)
        many["many/" + QByteArray::number(number)] = "";
    box.add(many);
    backend.requestTimeout = 0.15;
    // A page every 40 ms of each listing, from a thread of its own: a reply that is there at once would beat any time
    // limit.
    std::vector<std::jthread> pages;
    auto due = std::chrono::steady_clock::now();
    server.script = [&](const Request& request) {
        if (request.type == SFTPPacket::opendir)
            due = std::chrono::steady_clock::now();
        if (request.type != SFTPPacket::readdir)
            return false;
        // Counted on from the last page and not from now, so that requests sent together are still
        // answered 40 ms apart.
        due += std::chrono::milliseconds(40);
        // The reply is fetched here, in the client's call, because the real server's process is
        // not to be used from several threads. Only the sending happens in the new thread, which
        // is joined before the fixture goes.
        pages.emplace_back([this, page = server.serve(request), due = due] {
            std::this_thread::sleep_until(due);
            server.send(page);
        });
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(backend.list(box / "many").size(), 1000u);
    // Twice the limit of 150 ms, which shows that the listing as a whole outlasted it.
    EXPECT_GT(clock.elapsed(), 300);
    EXPECT_THAT(download(false)({"many"}, "d").errors, IsEmpty());
    EXPECT_EQ(box.tree().count("d/many/999"), 1u);
}

TEST_F(OddServer, NamesThatLeaveTheirFolderAreDropped)
{
    // The explicit length of 3 keeps the zero byte inside the name; a plain literal would end at
    // it.
    listEverywhere({{""}, {"."}, {".."}, {"../evil"}, {"/etc/passwd"}, {QByteArray("a\0b", 3)}, {"plain"}});
    EXPECT_EQ(backend.list("/"), (std::vector<FileEntry>{{.name = "plain", .path = "/plain"}}));
}

TEST_F(OddServer, EndlessListingsAndTreesEnd)
{
    // Each page holds 800,000 bytes of names that are dropped for their slashes, and no page is
    // the last. The limit therefore has to count what arrives, not what is kept.
    const std::vector<SFTPName> page(4, {QByteArray(200'000, '/')});
    on(SFTPPacket::readdir, [&](Request& request) { server.replyNames(request, page); });
    EXPECT_EQ(errorTextOf([&] { backend.list(box / "s"); }), "s: zu viele Einträge");

    // Each folder claims to hold the folders a and b, so the tree has no bottom and only a limit
    // on its depth ends the walk.
    listEverywhere({{"a", {.permissions = 040755}}, {"b", {.permissions = 040755}}});
    EXPECT_EQ(download()({"s"}, "d").errors, QStringList{"a: Ordner zu tief verschachtelt"});
    EXPECT_EQ(errorTextOf([&] { FileOps::remove(*local->stat(box / "s"), backend); }),
              "a: Ordner zu tief verschachtelt");
    EXPECT_TRUE(box.tree() == tree);
}

TEST_F(OddServer, SumsOfSizesSaturate)
{
    // One size is 3 · 2^62 and still fits into 64 bits. Two make 2^64 + 2^63, which would wrap
    // round to 2^63.
    const SFTPAttributes huge{.size = 3ull << 62, .permissions = 0100644};
    listEverywhere({{"a", huge}, {"b", huge}});
    auto copy = download(false);
    // The result does not matter, as neither file exists; only the total is looked at.
    copy({"s"}, "d");
    EXPECT_EQ(copy.progress.totalBytes, std::numeric_limits<quint64>::max());
}

TEST_F(OddServer, TheSearchForAFreeNameCanBeCancelled)
{
    SandboxTransfer copy(box, local, server.backend, false, ConflictChoice::keepBoth);
    // Attributes without any field still say that the name is taken, so no candidate is ever free
    // and only the cancellation ends the search.
    on(SFTPPacket::lstat, [&](Request& request) {
        if (request.subject().endsWith(" 500"))
            copy.cancel();
        server.reply(request, SFTPPacket::attrs, WireWriter().uint32(0).take());
    });
    EXPECT_TRUE(copy({"s/f"}, "d").cancelled);
}

TEST(SFTPFileBackend, TellsWhyTheSubsystemDoesNotStart)
{
    // The forced command runs in place of the SFTP subsystem. The first one stays silent until the
    // short limit ends the wait, and the second exits at once. The third sends text, whose first
    // four letters, "Welc", read as a packet length of 1,466,264,675.
    const auto open = [](const QString& command, double seconds) {
        const TestServer server({"ForceCommand " + command});
        return errorTextOf([&] { await(connectTo(server.as()).openSFTP(seconds)); });
    };
    EXPECT_EQ(open("cat >/dev/null", 0.2), SFTPUnavailable().description());
    EXPECT_EQ(open("true", 60), SFTPUnavailable().description());
    EXPECT_EQ(open("echo Welcome; cat", 60), "SFTP: ungültige Antwort des Servers");
}

TEST(SFTPFileBackend, ClosingWakesWhoeverWaitsAndEndsTheConnection)
{
    TestServer server;
    const Connected connected = connectTo(server.as());
    const auto backend = await(SFTPFileBackend::open(connected, "", "", 60));
    // Far longer than the test may take, so only the close can wake the listing.
    backend->requestTimeout = 600;
    server.freeze();
    auto listing = inBackground([backend] { backend->list("/var/log"); });
    // Gives the background thread time to send its request and wait for the reply.
    spin(50ms);
    backend->close();
    // Closing twice must do no harm.
    backend->close();
    const auto error = thrownBy<FileBackendError>([&] { await(std::move(listing)); }).value();
    EXPECT_EQ(error.description(), "log: Verbindung getrennt");
    EXPECT_TRUE(isConnectionLoss(error));
    EXPECT_FALSE(connected.client->isActive());
}

TEST(SFTPFileBackend, ServesManyThreadsAtOnce)
{
    const Sandbox box({{"f", noise(1 << 20)}});
    const std::shared_ptr<FileBackend> backend = backendOverSSH();
    std::vector<std::jthread> threads;
    for (const QByteArray folder : {"1", "2", "3", "4"}) {
        box.add({{folder, "/"}});
        // The folder is captured by value because the loop's variable is gone before the thread
        // ends.
        threads.emplace_back([&, folder] { SandboxTransfer(box, backend, backend, false)({"f"}, folder); });
    }
    // Joins the threads, so that all copies are finished before they are counted: the original and
    // four more.
    threads.clear();
    EXPECT_EQ(std::ranges::count(box.tree(), noise(1 << 20), &Tree::value_type::second), 5);
}

} // namespace
} // namespace qm::test
