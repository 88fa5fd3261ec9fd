/*
 * Runs real programs on a pseudo-terminal and checks what they print, how they end and how floods
 * of data are held up. Each test starts a script through a small recorder that collects the output
 * and ends the process reports, then waits for a text or an end. Tests on held-up output sleep
 * without running events, so that the program meets a full terminal.
 */
#include "QuillmoorTerminal/pty/LocalProcess.h"

#include "tests/support/Support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>

namespace qm::test {
namespace {

using testing::HasSubstr;

struct Running {
    std::unique_ptr<LocalProcess> process;
    std::string output;
    // A list, so that an end reported twice would show. An entry without a value stands for a
    // program that was ended by a signal.
    std::vector<std::optional<int>> ends;

    // The connections capture this object, so it has to stay where it was created. The unusual
    // size of 81 by 25 can be recognised in what stty prints.
    explicit Running(const Launch& launch) : process(std::make_unique<LocalProcess>(launch, 81, 25))
    {
        QObject::connect(process.get(), &LocalProcess::received,
                         [this](const QByteArray& bytes) { output += bytes.toStdString(); });
        QObject::connect(process.get(), &LocalProcess::ended,
                         [this](std::optional<int> code) { ends.push_back(code); });
    }
    explicit Running(const QByteArray& script) : Running(Launch{"/bin/sh", {"sh", "-c", script}, {"PATH=/usr/bin"}}) {}

    bool prints(const char* text)
    {
        // Searches all the output so far, so a text that has already arrived counts too.
        return eventually([&] { return output.find(text) != std::string::npos; });
    }
    bool finishes()
    {
        return eventually([&] { return !ends.empty(); });
    }
};

TEST(LocalProcess, RunsALoginShellInUtf8WithNoInheritedDescriptors)
{
    // F_DUPFD makes a descriptor from 50 up that stays open across exec. The shell must not have
    // it: ls lists 0, 1, 2 and the 3 with which it reads the folder itself.
    const UniqueFd leaked(fcntl(STDIN_FILENO, F_DUPFD, 50));
    QProcessEnvironment environment;
    environment.insert("SHELL", "/bin/sh");
    environment.insert("TERM", "dumb");
    Running shell(loginShell(environment));
    shell.process->send("echo $0 $TERM $COLORTERM $(locale charmap) $PWD $(stty size) $(ls /proc/self/fd); exit 3\r");
    ASSERT_TRUE(shell.finishes());
    // The dash in "-sh" marks a login shell, and "dumb" has been replaced as the terminal type.
    // The prompt and the echoed command surround this text, so only a part is compared.
    EXPECT_THAT(shell.output,
                HasSubstr("-sh xterm-256color truecolor UTF-8 " + QDir::homePath().toStdString() + " 25 81 0 1 2 3\r"));
    EXPECT_THAT(shell.ends, testing::ElementsAre(3));

    EXPECT_TRUE(QFileInfo(loginShell(QProcessEnvironment()).executable).isExecutable());
}

TEST(LocalProcess, SaysWhyAProgramDoesNotStart)
{
    const auto error = thrownBy<LaunchError>([] { LocalProcess({"/no/shell", {"-shell"}}, 80, 24); });
    EXPECT_EQ(error.value().description(), "/no/shell: " + systemErrorText(ENOENT));
}

TEST(LocalProcess, HoldsUpAFloodAndLosesNothingInEitherDirection)
{
    const QTemporaryDir folder;
    const QString done = folder.filePath("flooded");
    // Raw mode keeps line ends as they are, and without echo the input does not mix with the
    // output. The file appears only after all 3,000,000 bytes have been written.
    Running flood("stty raw -echo; head -c 3000000 /dev/zero; touch " + done.toUtf8() +
                  "; echo go; head -c 900000 | wc -c");
    // No events run while this sleeps, so the program has to be stuck in its writing and the file
    // cannot exist yet.
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(done));
    ASSERT_TRUE(flood.prints("go"));
    flood.process->send(QByteArray(900'000, 'x'));
    ASSERT_TRUE(flood.finishes());
    std::string expected(3'000'000, '\0');
    expected += "go\n900000\n";
    // Compared as a truth value, so that a failure does not print megabytes.
    EXPECT_TRUE(flood.output == expected);
}

TEST(LocalProcess, HoldsItsOutputBackUntilLetGoAndEndsAfterItWhenTheProgramEndsMeanwhile)
{
    const QTemporaryDir folder;
    const QString done = folder.filePath("flooded");
    Running flood("stty raw -echo; head -c 3000000 /dev/zero; touch " + done.toUtf8() + "; printf end; exit 4");
    flood.process->setHeld(true);
    QThread::msleep(300);
    // Gives output that is wrongly on its way the chance to arrive before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(flood.output.size(), 0u) << "nothing while held";
    EXPECT_FALSE(QFileInfo::exists(done)) << "and the program is held up";
    flood.process->setHeld(false);
    ASSERT_TRUE(flood.finishes());
    std::string flooded(3'000'000, '\0');
    flooded += "end";
    EXPECT_TRUE(flood.output == flooded);

    // A program that ends while its output is held loses none of it, and its end comes after it.
    Running brief("stty raw -echo; head -c 20000 /dev/zero; printf end; exit 5");
    brief.process->setHeld(true);
    // The hold is never lifted before this, so the end of the program alone has to bring out what
    // was held.
    ASSERT_TRUE(brief.finishes());
    std::string brieflyWritten(20'000, '\0');
    brieflyWritten += "end";
    EXPECT_TRUE(brief.output == brieflyWritten);
    EXPECT_THAT(brief.ends, testing::ElementsAre(5));
    // Letting go afterwards must not report the end a second time.
    brief.process->setHeld(false);
    QCoreApplication::processEvents();
    EXPECT_THAT(brief.ends, testing::ElementsAre(5));
}

TEST(LocalProcess, WakesTheReceiverOnlyNowAndThenDuringAFlood)
{
    // The kernel passes this on a line or two at a time, which took a thousand deliveries per MiB.
    Running flood("yes 'a line of a log, of an ordinary length for one' | head -c 8000000");
    int deliveries = 0;
    QObject::connect(flood.process.get(), &LocalProcess::received, [&] { ++deliveries; });
    ASSERT_TRUE(flood.finishes());
    // More than head passes on, because the terminal turns each "\n" into "\r\n".
    ASSERT_GT(flood.output.size(), 8'000'000);
    EXPECT_LT(deliveries, 8 * 200);
}

TEST(LocalProcess, DeliversTheEndOfAFloodAtOnceWhenTheProgramLetsGoOfItsTerminal)
{
    // The program lives on without its terminal, so the kernel has nothing more to give and nothing ends yet.
    for (int round = 0; round < 5; ++round) {
        // exec replaces the shell with a sleep that has closed its three descriptors, so the
        // terminal has no user left while the process lives on.
        Running flood("stty raw -echo; head -c 300000 /dev/zero; printf end; exec sleep 10 <&- >&- 2>&-");
        // Two seconds are well short of the sleep, so output that waited for the process to end
        // would come too late.
        const bool ended = eventually([&] { return flood.output.ends_with("end"); }, 2s);
        ASSERT_TRUE(ended) << round << ": " << flood.output.size() << " bytes";
        EXPECT_EQ(flood.output.size(), 300'003);
        EXPECT_TRUE(flood.ends.empty());
    }
}

TEST(LocalProcess, CanBeInterruptedDuringAFloodAndEndsDespiteBackgroundJobs)
{
    Running flood("yes");
    ASSERT_TRUE(flood.prints("y\r\ny"));
    // The byte that Ctrl+C sends; the terminal turns it into an interrupt signal, hence an end
    // without an exit code.
    flood.process->send("\x03");
    ASSERT_TRUE(flood.finishes());
    EXPECT_THAT(flood.ends, testing::ElementsAre(std::nullopt));

    // The job ignores the hangup and keeps the terminal open, but the end of the shell is what
    // counts.
    EXPECT_TRUE(Running("trap '' HUP; yes &").finishes());
}

TEST(LocalProcess, HangsUpAndLeavesNoZombie)
{
    Running sleeper("echo ready; exec sleep 1000");
    ASSERT_TRUE(sleeper.prints("ready"));
    // A zombie keeps its entry in /proc, so the entry vanishes only when the process has ended and
    // been waited for.
    const QString entry = "/proc/" + QString::number(sleeper.process->processId());
    sleeper.process.reset();
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(entry); }));
    EXPECT_TRUE(sleeper.ends.empty());
}

} // namespace
} // namespace qm::test
