/*
 * Takes a single pane through connecting, losing and changing its source, without a session around
 * it. The pane reports its progress through `state()`, while the path, rows, marks and history
 * belong to the current source and go when that source is left or lost. The tests let the event
 * loop run until a state is reached, except where a change has to show at once.
 */
#include "Quillmoor/files/FilePane.h"

#include "QuillmoorSSH/files/SFTPFileBackend.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QTemporaryDir>

namespace qm::test {
namespace {

using State = ConnectionState::Kind;

class FilePaneTest : public StoreFixture {
protected:
    FilePane pane{PaneSide::right, context};
};

TEST_F(FilePaneTest, ReportsASilentServerAfterItsTimeLimitWithoutHoldingUpTheWindow)
{
    TestServer server;
    pane.selectHost(addTrustedHost(server.as(), context));
    ASSERT_TRUE(eventually([&] { return pane.isReady() && pane.rowCount() > 0; }))
        << pane.state().description().toStdString();
    // The time limit belongs to the SFTP backend, so the test reaches through the general
    // interface to shorten it to 2 s.
    auto* sftp = dynamic_cast<SFTPFileBackend*>(pane.backend().get());
    ASSERT_NE(sftp, nullptr);
    sftp->requestTimeout = 2;

    server.freeze();
    pane.refresh();
    bool isReported = false;
    // Measures the longest stall of the event loop during the wait, and `isReported` tells whether
    // the closed state came at all.
    const auto stall = longestStallUntil([&] { return pane.state().kind == State::closed; }, isReported);
    EXPECT_TRUE(isReported);
    EXPECT_THAT(pane.state().text.value_or(QString()).toStdString(), testing::StartsWith("Verbindung verloren"));
    // Waiting on the main thread would hold the window for the whole 2 s; a busy machine alone delays a tick by tens of
    // milliseconds.
    EXPECT_LT(stall, 250ms);
    // A lost connection leaves no old rows behind that could be taken for current ones.
    EXPECT_TRUE(pane.path().isEmpty());
    EXPECT_EQ(pane.rowCount(), 0);

    server.thaw();
    pane.connect();
    EXPECT_TRUE(eventually([&] { return pane.isReady() && pane.rowCount() > 0; }))
        << pane.state().description().toStdString();
}

TEST_F(FilePaneTest, APortOutOfRangeFailsBeforeAPasswordIsAskedFor)
{
    // The number fits neither a port, which ends at 65535, nor 32 bits, and the message has to
    // show it whole. The pane reaches the closed state with no one answering a password prompt.
    Host host("Server", "127.0.0.1", 99999999999, Rig::pwHost().user);
    host.authMethodRaw = rawValue(AuthMethod::password);
    context.insert(host);
    pane.selectHost(host);
    ASSERT_TRUE(eventually([&] { return pane.state().kind != State::connecting; }));
    EXPECT_EQ(pane.state().kind, State::closed);
    EXPECT_EQ(pane.state().text, "Ungültiger Port: 99999999999.");
}

TEST_F(FilePaneTest, ForgetsTheFolderOfTheSourceThatItLeaves)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("inner"));
    pane.selectLocal(QFile::encodeName(folder.path()));
    ASSERT_TRUE(eventually([&] { return pane.rowCount() == 1; }));
    // Going into the folder and out again fills the history, and the mark below adds one more
    // thing to forget.
    pane.navigate(QFile::encodeName(folder.filePath("inner")));
    ASSERT_TRUE(eventually([&] { return pane.canGoBack() && !pane.loading(); }));
    pane.navigate(QFile::encodeName(folder.path()));
    ASSERT_TRUE(eventually([&] { return pane.rowCount() == 1 && !pane.loading(); }));
    pane.selectAll();
    ASSERT_EQ(pane.marked().size(), 1);

    // Nobody listens there, so the attempt ends soon.
    Rig::Server closed = Rig::keyHost();
    closed.port = freePort();
    pane.selectHost(addTrustedHost(closed, context));
    // The event loop has not run since `selectHost`, so these checks prove that the call itself
    // clears the pane, before the attempt has any result.
    EXPECT_EQ(pane.state().kind, State::connecting);
    EXPECT_TRUE(pane.path().isEmpty());
    EXPECT_EQ(pane.rowCount(), 0);
    EXPECT_TRUE(pane.marked().isEmpty());
    EXPECT_FALSE(pane.canGoBack() || pane.canGoForward());
    EXPECT_FALSE(pane.backend());
    EXPECT_TRUE(eventually([&] { return pane.state().kind == State::closed; }));
}

} // namespace
} // namespace qm::test
