/*
 * Runs real shells over SSH on test servers and checks the bytes and the end reports that a
 * session passes to its two callbacks. `Shell` opens the connection, starts the session and
 * gathers both kinds of report, and the tests then wait for a text or for the end. Many commands
 * print `$((6*7))`, because a terminal echoes what is typed: 42 can come from a command that ran,
 * but not from the echo of its line. The `StartupLine` tests check the composed text first and
 * then let a real shell run it.
 */
#include "QuillmoorSSH/connection/ShellSession.h"

#include "QuillmoorSSH/openssh/StartupLine.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"
#include "tests/QuillmoorSSH/connection/Footprint.h"
#include "tests/support/TestServer.h"

#include <QFile>
#include <QTimer>

#include <sys/resource.h>

namespace qm::test {
namespace {

/// A shell and all that it has reported.
struct Shell {
    explicit Shell(const ConnectOptions& options) : connected(connectWith(options)), session(connected.client) {}
    explicit Shell(const Rig::Server& server = Rig::keyHost()) : Shell(optionsFor(server)) {}

    void start(const std::optional<QString>& startLine = std::nullopt)
    {
        // Both callbacks keep `this`, so a Shell must stay where it is while its session can still
        // report.
        session.start(
            100, 30, startLine, [this](const QByteArray& bytes) { output += bytes; },
            [this](const std::optional<Error>& error) { ends.append(error ? error->description() : "normal"); });
    }

    bool shows(const QByteArray& text)
    {
        return eventually([&] { return output.contains(text); });
    }

    // Returns all end reports so far, so a comparison with a single entry also fails on a second
    // report that has already arrived. A timeout gives an empty list.
    QStringList awaitEnd()
    {
        return eventually([&] { return !ends.isEmpty(); }) ? ends : QStringList();
    }

    // The session is built from this member's client, so the connection must be declared first; it
    // is then also destroyed last.
    Connected connected;
    ShellSession session;
    QByteArray output;
    QStringList ends;
};

const QStringList normalEnd{"normal"};
const QStringList lost{"Verbindung verloren."};

TEST(ShellSession, TypesTheStartLineFirstAndFollowsTheWindowSize)
{
    Shell shell;
    // Written before the shell exists, so the session has to keep the input and send it after the
    // start line. Otherwise `$first` would be empty instead of 42.
    shell.session.write("echo $first-$TERM-$(stty size)\r");
    shell.start("first=$((6*7))");
    // Comes right after the start with 100 by 30. `stty size` prints rows before columns, hence
    // "40 120".
    shell.session.resize(120, 40);
    EXPECT_TRUE(shell.shows("42-xterm-256color-40 120")) << shell.output.data();

    shell.session.resize(90, 20);
    shell.session.write("echo now-$(stty size)\r");
    EXPECT_TRUE(shell.shows("now-20 90"));
    EXPECT_EQ(await(shell.connected.detectOS(20)), DetectedOS::debian);
}

TEST(ShellSession, EndsNormallyAfterAllItsOutputWhateverTheStatus)
{
    // The last ending kills the shell by a signal, so there is no exit code, and it still counts
    // as a normal end.
    for (const QString ending : {"exit", "exit 3", "kill -9 $$"}) {
        Shell shell;
        shell.start("seq 400000; " + ending);
        EXPECT_EQ(shell.awaitEnd(), normalEnd);
        // About 3 MB in all. The terminal turns each "\n" into "\r\n". The text is compared right
        // after the end report, so output that came later than that would be missing.
        QByteArray expected;
        for (int number = 1; number <= 400000; ++number)
            expected += QByteArray::number(number) + "\r\n";
        EXPECT_TRUE(shell.output.contains(expected));
    }
}

TEST(ShellSession, AServerKilledInMidStreamIsALossAndLeavesNothingBehind)
{
    TestServer server;
    // A first shell comes and goes before the measurement, so that what is set up once and kept
    // does not count as left behind.
    Shell(server.as()).start();
    const Footprint before;
    {
        Shell shell(server.as());
        shell.start("yes $((6*7))x");
        ASSERT_TRUE(shell.shows("42x"));
        server.kill();
        EXPECT_EQ(shell.awaitEnd(), lost);
        EXPECT_FALSE(shell.connected.client->isActive());
        EXPECT_EQ(await(shell.connected.detectOS(20)), DetectedOS::unknown);
        server.restart();
    }
    EXPECT_TRUE(eventually([&] { return before.isRestored(); }));
}

TEST(ShellSession, AClientClosedFromOutsideIsALossButItsOwnCloseIsSilent)
{
    Shell outside;
    outside.start("echo $((6*7))x");
    ASSERT_TRUE(outside.shows("42x"));
    outside.connected.client->close();
    EXPECT_EQ(outside.awaitEnd(), lost);

    auto session = std::make_unique<ShellSession>(connectTo(Rig::keyHost()).client);
    int calls = 0;
    // Serves as output and as end callback and destroys the session from inside its own call.
    // `yes` would go on printing, so a count of 1 shows that neither output nor an end follows.
    const auto destroy = [&](const auto&) {
        session.reset();
        ++calls;
    };
    session->start(80, 24, "yes", destroy, destroy);
    ASSERT_TRUE(eventually([&] { return !session; }));
    spin(100ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(outside.ends, lost);
}

TEST(ShellSession, ARefusedTerminalIsAnError)
{
    const TestServer server({"PermitTTY no"});
    Shell shell(server.as());
    shell.start();
    EXPECT_EQ(shell.awaitEnd(), QStringList{"Der Server hat die Sitzung abgelehnt."});
}

TEST(ShellSession, NoticesAServerThatFellSilent)
{
    TestServer server;
    ConnectOptions options = optionsFor(server.as());
    options.keepAliveSeconds = 0.5;
    Shell shell(options);
    shell.start();
    // Spans five keep-alive intervals, which a healthy connection has to survive.
    spin(2500ms);
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(await(shell.connected.client->checkAlive(20)));

    server.freeze();
    spin(100ms);
    EXPECT_FALSE(await(shell.connected.client->checkAlive(0.2)));
    EXPECT_EQ(await(shell.connected.detectOS(0.2)), DetectedOS::unknown);
    EXPECT_EQ(shell.awaitEnd(), lost);
}

TEST(ShellSession, SleepsWhileIdle)
{
    Shell shell;
    shell.start("echo $((6*7))x");
    ASSERT_TRUE(shell.shows("42x"));
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_SELF, &before);
    const std::clock_t start = std::clock();
    // Blocks this thread, so the figures show what the rest of the process does. A loop that woke
    // every 10 ms would make about 100 voluntary switches, against a limit of 25; the CPU limit is
    // 50 ms.
    std::this_thread::sleep_for(1s);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 25);
    EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC / 20);
}

TEST(ShellSession, ASlowConsumerHoldsTheServerBack)
{
    Shell shell;
    // `touch` runs after `head` has written everything, so a missing mark means that the server is
    // still stuck in the flood.
    const QString mark = Rig::path("flood-ended");
    shell.start("head -c 20000000 /dev/zero; touch " + mark);
    ASSERT_TRUE(shell.shows(QByteArray(1, '\0')));
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(QFile::exists(mark));

    // What is under way when the user interrupts is all that is left to see.
    shell.output.clear();
    shell.session.write("\x03");
    std::this_thread::sleep_for(500ms);
    shell.session.write("echo $((6*7))x\r");
    ASSERT_TRUE(shell.shows("42x"));
    EXPECT_LT(shell.output.size(), 2'000'000);
}

TEST(ShellSession, HeldOutputWaitsHoldsTheServerBackAndThenComesInOrder)
{
    Shell shell;
    const QString mark = Rig::path("count-ended");
    shell.start("seq 1 1000000; touch " + mark + "; echo done");
    ASSERT_TRUE(shell.shows("\r1\r\n2\r\n"));
    shell.session.setHeld(true);
    const qsizetype shownWhenHeld = shell.output.size();
    EXPECT_FALSE(eventually([&] { return shell.output.size() != shownWhenHeld; }, 1500ms));
    EXPECT_FALSE(QFile::exists(mark));

    shell.session.setHeld(false);
    ASSERT_TRUE(shell.shows("\r\ndone\r\n"));
    // Starts at the "1" behind the carriage return, which drops the echoed command. Splitting at
    // "\n" leaves "\r" on each line, and `value` gives an empty array past the end, so the loop
    // stops at the first wrong or missing line.
    const QByteArrayList lines = shell.output.sliced(shell.output.indexOf("\r1\r\n") + 1).split('\n');
    int number = 0;
    while (number < 1'000'000 && lines.value(number) == QByteArray::number(number + 1) + '\r')
        ++number;
    EXPECT_EQ(number, 1'000'000);
}

TEST(ShellSession, TimersGetTheirTurnDuringAFlood)
{
    ShellSession session(connectTo(Rig::keyHost()).client);
    int slices = 0;
    int slicesSinceTick = 0;
    int longestRun = 0;
    QTimer timer;
    // Each slice takes 5 ms and the timer is due after 1 ms, so `longestRun` counts the slices
    // that ran before the timer got its turn.
    timer.callOnTimeout([&] { slicesSinceTick = 0; });
    timer.start(1ms);
    const auto consumeSlowly = [&](const QByteArray&) {
        std::this_thread::sleep_for(5ms);
        longestRun = std::max(longestRun, ++slicesSinceTick);
        if (++slices == 100)
            session.close();
    };
    session.start(80, 24, "cat /dev/zero", consumeSlowly, [](const auto&) {});
    ASSERT_TRUE(eventually([&] { return slices == 100; }));
    EXPECT_LE(longestRun, 3);
}

TEST(ShellSession, KeepsReadingDuringAPasteThatIsLargerThanEveryBuffer)
{
    Shell shell;
    // Raw mode without echo passes bytes unchanged, so `cat` returns exactly the paste. The bare
    // "\n" awaited below proves that the mode is already set. If the session stopped reading while
    // it writes, `cat` would block on its output, stop taking input, and both sides would wait
    // forever.
    shell.start("stty raw -echo; echo $((6*7))x; exec cat");
    ASSERT_TRUE(shell.shows("42x\n"));
    QByteArray paste;
    for (int number = 0; paste.size() < 8'000'000; ++number)
        paste += QByteArray::number(number) + ' ';
    shell.output.clear();
    shell.session.write(paste);
    ASSERT_TRUE(eventually([&] { return shell.output.size() >= paste.size(); }, 120s));
    EXPECT_TRUE(shell.output == paste);
}

TEST(StartupLine, HandsTheCommandToTmuxAsItStands)
{
    EXPECT_EQ(StartupLine::make(false, " \n"), std::nullopt);
    EXPECT_EQ(StartupLine::make(false, " htop "), "htop");
    EXPECT_EQ(StartupLine::make(true, ""), "tmux new -A -s quillmoor");
    EXPECT_EQ(StartupLine::make(true, "htop -t"), "tmux new -A -s quillmoor 'htop -t'");

    const QString result = Rig::path("tmux-result");
    Shell shell;
    // The command has quotes, a variable and an escaped semicolon that must survive the quoting
    // for tmux. `${TMUX:+in tmux}` yields its text only where TMUX is set, which shows where the
    // command ran.
    shell.start(StartupLine::make(true, R"(>)" + result + R"( echo 'it'\''s!' "${TMUX:+in tmux}" \;)"));
    EXPECT_TRUE(eventually([&] { return QFile::exists(result) && readRegularFile(result) == "it's! in tmux ;\n"; }));
}

TEST(StartupLine, LeavesAUsableShellWithoutTmux)
{
    Shell shell;
    // No tmux can be found on this path, while `echo` is built into the shell and still works.
    shell.start("PATH=/nowhere; " + *StartupLine::make(true, "htop"));
    shell.session.write("echo $((6*7))x\r");
    EXPECT_TRUE(shell.shows("42x"));
}

} // namespace
} // namespace qm::test
