/*
 * Runs channels over real connections to servers whose settings provoke the case at hand:
 * rekeying, a reader that stalls, or a low session limit. A Recorder collects what the channel
 * reports, and the tests wait on its fields. What cannot be seen from the client is read from the
 * server's log or the process status.
 */
#include "QuillmoorSSH/connection/SSHChannel.h"

#include "QuillmoorPlatform/base/Promise.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"
#include "tests/support/TestServer.h"

#include <QRegularExpression>

#include <atomic>
#include <fstream>

namespace qm::test {
namespace {

/// The address space of this process in KiB, which also counts memory that was reserved and never touched.
qint64 addressSpaceKiB()
{
    // The number starts after the seven characters of the label. stoll() skips the blanks before
    // it and stops at the unit.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:"))
            return std::stoll(line.substr(7));
    return 0;
}

/// Keeps what a channel reports. Its bytes may be read once `size` or the end say that they are there.
struct Recorder {
    // The callbacks point to this recorder, so it must outlive the channel's reports. The tests
    // declare it before the connection, which is therefore destroyed first.
    ChannelListener listener()
    {
        return {.onOpen = [this] { opened = true; },
                .onData =
                    [this](QByteArrayView more) {
                        bytes += more;
                        // Set after the bytes are in place, so a reader that sees the new size
                        // also finds them.
                        size = bytes.size();
                    },
                .onClose = [end = end](std::exception_ptr error) { error ? end.reject(error) : end.resolve(); }};
    }

    std::atomic<bool> opened = false;
    QByteArray bytes;
    std::atomic<qsizetype> size = 0;
    Promise<> end;
};

TEST(SSHChannel, CarriesBulkDataBothWaysThroughRekeyingBesideAProbe)
{
    // The pieces add up to 41,600,000 bytes each way, so a limit of 8 MiB forces new keys several
    // times during the transfer.
    const TestServer server({"Subsystem mirror /bin/cat", "RekeyLimit 8M"});
    Recorder mirror;
    const Connected connected = connectTo(server.as());
    const auto channel = connected.client->openSubsystem("mirror", mirror.listener());

    QByteArray sent;
    // Writes from another thread and joins it at once, so "sent" is complete and can be read here
    // without a lock.
    std::jthread([&] {
        for (int piece = 0; piece < 2000; ++piece) {
            // The fill byte changes with each piece, so lost or swapped pieces show in the
            // comparison. Piece 0 is large, piece 1 has one byte.
            const QByteArray bytes(piece % 5 ? piece : 100'000, char(piece));
            channel->write(bytes);
            sent += bytes;
        }
    }).join();
    EXPECT_EQ(await(connected.detectOS(60)), DetectedOS::debian);
    ASSERT_TRUE(eventually([&] { return mirror.size >= sent.size(); }, 120s));
    EXPECT_TRUE(mirror.opened);
    EXPECT_TRUE(mirror.bytes == sent);

    channel->close();
    EXPECT_NO_THROW(await(mirror.end.result()));
}

TEST(SSHChannel, OpensTheWindowOfASubsystemWide)
{
    const TestServer server({"LogLevel DEBUG2"});
    const Connected connected = connectTo(server.as());
    const auto channel = connected.client->openSubsystem("sftp", {});
    // Eight digits in the server's log mean a window adjustment of at least 10,000,000 bytes.
    const QRegularExpression tenMegabytesOrMore(R"(rcvd adjust \d{8})");
    EXPECT_TRUE(eventually([&] { return QString(server.log()).contains(tenMegabytesOrMore); }));
}

// Keystrokes and terminal answers for a server that has stopped reading wait in memory of their own size.
TEST(SSHChannel, SmallWritesForAStalledServerTakeLittleMemory)
{
    const TestServer server({"Subsystem stall /bin/sleep 600"});
    Recorder stall;
    const Connected connected = connectTo(server.as());
    const auto channel = connected.client->openSubsystem("stall", stall.listener());
    ASSERT_TRUE(eventually([&] { return bool(stall.opened); }));
    // More than the server's window and its pipe take.
    channel->write(QByteArray(8 << 20, 'x'));
    // Gives the window and the pipe time to fill, so that the measurement starts with the channel
    // stalled.
    std::this_thread::sleep_for(1s);

    const qint64 before = addressSpaceKiB();
    std::jthread([&] {
        for (int key = 0; key < 200'000; ++key)
            channel->write("ab");
    }).join();
    // 200,000 writes of two bytes may take 64 MiB, about 335 bytes each. A buffer of 4 KiB for
    // each would need some 800 MB.
    EXPECT_LT(addressSpaceKiB() - before, 64 << 10);
    channel->close();
}

TEST(SSHChannel, RefusalsAndEarlyClosesLeaveTheConnectionUsable)
{
    const TestServer server({"MaxSessions 2"});
    Recorder refused;
    Recorder late;
    const Connected connected = connectTo(server.as());
    const auto refusedChannel = connected.client->openSubsystem("missing", refused.listener());
    // The refusal arrives through the listener's end, not as an exception from openSubsystem().
    EXPECT_THROW(await(refused.end.result()), ChannelRefused);
    EXPECT_FALSE(refused.opened);

    for (int round = 0; round < 5; ++round) {
        // The handle is dropped at once. With two sessions allowed, channels left open would use
        // up the limit, and the probe after the loop would be refused.
        connected.client->openSubsystem("sftp", {});
        EXPECT_TRUE(await(connected.client->checkAlive(20)));
    }
    // The server may still be ending earlier sessions, so the first tries may find no free one.
    EXPECT_TRUE(eventually([&] { return await(connected.detectOS(20)) != DetectedOS::unknown; }));

    connected.client->close();
    // Opening on a closed connection still reports to the listener, so a caller has one place to
    // learn of the failure.
    const auto lateChannel = connected.client->openCommand("true", late.listener());
    EXPECT_THROW(await(late.end.result()), ConnectionLost);
}

} // namespace
} // namespace qm::test
