/*
 * Follows a session's output from the shell to the screen, and checks how its tab ends and how
 * size, links, fonts and themes reach it. outputTap records the bytes as they are received and
 * shownTap the bytes after highlighting; the flood tests run a highlighter of their own over the
 * first and expect the second. Many commands let the shell compute part of the text, as in echo
 * neu-$((1+1)), so that the echoed command line cannot pass for the output "neu-2".
 */
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/terminal/StatusColor.h"
#include "Quillmoor/themes/TerminalTheme.h"
#include "Quillmoor/ui/Palette.h"
#include "QuillmoorSSH/highlight/TerminalHighlighter.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"
#include "tests/support/ScopedVariable.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <sched.h>

namespace qm::test {
namespace {

using TerminalSessionTest = SessionFixture;

/// Stands in for the browser and every other handler of links.
class LinkOpener : public QObject {
    Q_OBJECT

public:
    explicit LinkOpener(const QStringList& schemes) : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~LinkOpener() override
    {
        // The handlers are registered for the whole application, so they must be taken back before
        // this object is gone.
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // QDesktopServices calls this by the name given at registration, so the name, the single QUrl
    // and the invokable mark have to stay.
    Q_INVOKABLE void open(const QUrl& url) { opened << url.toString(); }

    QStringList opened;

private:
    QStringList m_schemes;
};

TEST_F(TerminalSessionTest, RunsTheLocalShellThroughTheHighlighter)
{
    TerminalSession& session = TerminalSession::openLocal(sessions);
    QByteArray raw;
    QByteArray shown;
    session.outputTap = [&](const QByteArray& bytes) { raw += bytes; };
    session.shownTap = [&](const QByteArray& bytes) { shown += bytes; };

    session.terminal().sendText("echo $TERM 10.0.0.$((1))\r");
    ASSERT_TRUE(shows(session, "xterm-256color 10.0.0.1"));
    EXPECT_TRUE(raw.contains(" 10.0.0.1\r\n"));
    // 36 sets the colour and 39 goes back to the default. The raw bytes checked above hold the
    // same address without either.
    EXPECT_TRUE(shown.contains("\x1b[36m10.0.0.1\x1b[39m"));

    // The setting acts on the running session. Another rule then colours the address, with 35 in
    // place of 36.
    settings::highlightIP.set(false);
    session.terminal().sendText("echo ok 10.0.0.$((2))\r");
    ASSERT_TRUE(shows(session, "10.0.0.2"));
    EXPECT_TRUE(shown.contains("\x1b[32mok\x1b[39m \x1b[35m10.0.0.2"));
}

TEST_F(TerminalSessionTest, AFloodIsShownAsTheHighlighterColoursItAndBeforeTheEndOfTheShell)
{
    TerminalSession& session = TerminalSession::openLocal(sessions);
    QByteArrayList raw;
    QByteArray shown;
    session.outputTap = [&](const QByteArray& bytes) { raw << bytes; };
    session.shownTap = [&](const QByteArray& bytes) { shown += bytes; };

    // The exit stands on the same line, so the shell ends right behind its last output, while much
    // of it may still be on its way to the screen.
    session.terminal().sendText("seq -f 'ok %g /var/log 3.5GB' 1 40000; exit\r");
    ASSERT_TRUE(shows(session, "[quillmoor] Sitzung beendet."));
    // The status line bypasses the highlighter, and yet comes after the last of the output.
    const QString screen = session.terminal().screenText();
    const qsizetype last = screen.indexOf("ok 40000 /var/log 3.5GB");
    EXPECT_TRUE(last >= 0 && last < screen.indexOf("[quillmoor] Sitzung beendet.")) << screen.toStdString();

    TerminalHighlighter alone;
    QByteArray expected;
    // Feeds the chunks with the same cuts as they were received, as the result may depend on where
    // a chunk ends.
    for (const QByteArray& chunk : std::as_const(raw))
        expected += alone.process(chunk);
    // With a single chunk the comparison would say nothing about how the highlighter joins them.
    EXPECT_GT(raw.size(), 1);
    // Compares inside EXPECT_TRUE and prints only the sizes, so that a failure does not dump all
    // the output.
    EXPECT_TRUE(shown == expected) << shown.size() << " bytes shown of " << expected.size();
}

/// How many of the lines "Zeile 1 ok" to "Zeile `count` ok" the output holds one after the other, from the first.
int linesInOrder(const QByteArray& output, int count)
{
    // Skips what comes before the first line; the echoed command has "Zeile %g ok" and does not
    // match. If the line is missing, indexOf() gives -1, the slice starts at 0 and the whole
    // output is looked at.
    const QByteArrayList lines =
        output.sliced(std::max<qsizetype>(output.indexOf("\rZeile 1 ok\r\n") + 1, 0)).split('\n');
    int number = 0;
    while (number < count && lines.value(number) == "Zeile " + QByteArray::number(number + 1) + " ok\r")
        ++number;
    return number;
}

// The servers of hidden tabs are held back and let go again in turns, and at once when their tab is shown.
TEST_F(TerminalSessionTest, HiddenTabsThatFloodTogetherShowAllTheirOutputInOrderWhenShown)
{
    // A line takes 11 bytes besides its digits, so a tab receives about 5 MB. The wait for
    // 3,000,000 bytes below thus ends with some 2 MB still to come.
    constexpr int count = 300'000;
    const Host host = addTrustedHost(Rig::keyHost(), context);
    struct Seen {
        QByteArrayList raw;
        qsizetype received = 0;
        QByteArray shown;
    };
    std::vector<std::pair<TerminalSession*, std::shared_ptr<Seen>>> tabs;
    for (int tab = 0; tab < 4; ++tab) {
        TerminalSession& session = connectedTo(host);
        ASSERT_TRUE(shows(session, "$"));
        // The sessions belong to the fixture and outlive this function's variables, so the taps
        // share the ownership of what they write to.
        const auto seen = std::make_shared<Seen>();
        session.outputTap = [seen](const QByteArray& bytes) {
            seen->raw << bytes;
            seen->received += bytes.size();
        };
        session.shownTap = [seen](const QByteArray& bytes) { seen->shown += bytes; };
        tabs.emplace_back(&session, seen);
    }
    ASSERT_FALSE(tabs.front().first->terminal().isVisible());
    for (const auto& [session, seen] : tabs)
        session->terminal().sendText(QString("seq -f 'Zeile %g ok' 1 %1; echo fertig-$((1+1))\r").arg(count));
    // More than twice a server's window: each server has been held back and let go again while its tab was hidden.
    ASSERT_TRUE(eventually(
        [&] { return std::ranges::all_of(tabs, [](const auto& tab) { return tab.second->received > 3'000'000; }); }));

    for (const auto& [session, seen] : tabs) {
        session->view()->show();
        // shows() drops line breaks and spaces, so this asks for the last line with the end mark
        // directly behind it.
        ASSERT_TRUE(shows(*session, QString("Zeile %1 ok fertig-2").arg(count)));
        session->view()->hide();
        EXPECT_EQ(linesInOrder(seen->raw.join(), count), count);
        // Worked out anew at each poll, because the raw chunks may still grow while the test
        // waits.
        const auto highlighted = [&] {
            TerminalHighlighter alone;
            QByteArray expected;
            for (const QByteArray& chunk : std::as_const(seen->raw))
                expected += alone.process(chunk);
            return expected;
        };
        // The prompt may still be on its way through the highlighter.
        EXPECT_TRUE(eventually([&] { return seen->shown == highlighted(); }))
            << seen->shown.size() << " bytes shown of " << highlighted().size();
    }
}

TEST_F(TerminalSessionTest, ASessionWhoseTerminalIsAWindowOfItsOwnGoesDuringAFlood)
{
    // A shown window is closed as it is deleted, and hides itself then: the session must no longer hear of it, as the
    // highlighter and the shell are gone by that time.
    auto session = std::make_unique<TerminalSession>(context);
    session->terminal().show();
    session->connect();
    session->terminal().sendText("seq -f 'ok %g /var/log' 1 1000000\r");
    // The echoed command has no line break followed by "ok" after the path, so this matches real
    // output only, and the session is deleted in the middle of the flood.
    ASSERT_TRUE(eventually([&] { return session->terminal().screenText().contains("/var/log\nok "); }));
    session.reset();
}

/// The threads of this process that the scheduler treats as batch threads.
int batchThreads()
{
    int count = 0;
    // Each thread has a directory here named after its id, which is what sched_getscheduler()
    // takes. For a thread that has ended since the listing it returns -1, which is not counted.
    for (const QString& thread : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        count += sched_getscheduler(thread.toInt()) == SCHED_BATCH;
    return count;
}

TEST_F(TerminalSessionTest, AFloodingTabsThreadsAreBatchThreadsOnlyWhileItIsHidden)
{
    TerminalSession session(context);
    session.terminal().show();
    session.connect();
    // yes writes without end, so both threads stay busy through every change of visibility.
    session.terminal().sendText("yes 'ok /var/log 10.0.0.1'\r");
    ASSERT_TRUE(eventually([&] { return session.terminal().screenText().contains("10.0.0.1\nok "); }));
    // Gives a wrong switch to batch time to happen before the count is expected to be 0.
    spin(200ms);
    EXPECT_EQ(batchThreads(), 0);

    // The pty's reader and the highlighter's worker.
    session.terminal().hide();
    EXPECT_TRUE(eventually([] { return batchThreads() == 2; })) << batchThreads();
    session.terminal().show();
    EXPECT_TRUE(eventually([] { return batchThreads() == 0; })) << batchThreads();
    // Ctrl+C ends the command before the session goes.
    session.terminal().sendText("\x03");
}

TEST_F(TerminalSessionTest, ALocalShellThatCannotStartEndsClosed)
{
    // Must be set before the session opens, as the shell is started from there. The failure is
    // known when openLocal() returns, so the state is checked without waiting.
    const ScopedVariable shell("SHELL", "/nirgends/sh");
    const TerminalSession& session = TerminalSession::openLocal(sessions);
    EXPECT_EQ(session.state().kind, Kind::closed);
    EXPECT_TRUE(session.state().text->contains("/nirgends/sh"));
    EXPECT_TRUE(shows(session, "Process launch failed: /nirgends/sh"));
}

TEST_F(TerminalSessionTest, TheEndOfAnOldShellDoesNotEndItsSuccessor)
{
    TerminalSession& session = TerminalSession::openLocal(sessions);
    session.teardown();
    session.connect();
    // The pause gives the end of the old shell time to arrive while the new one is running; taken
    // for the new shell's end, it would close the session.
    session.terminal().sendText("sleep 0.3; echo neu-$((1+1))\r");
    EXPECT_TRUE(shows(session, "neu-2"));
    EXPECT_EQ(session.state().kind, Kind::connected);
}

TEST_F(TerminalSessionTest, TheShellLearnsTheSizeOfTheView)
{
    for (TerminalSession* session :
         {&TerminalSession::openLocal(sessions), &connectedTo(addTrustedHost(Rig::keyHost(), context))}) {
        session->view()->resize(1000, 300);
        session->view()->show();
        TerminalView& terminal = session->terminal();
        // Waits until the new width has reached the terminal, as the rows and columns read below
        // must be those of the resized view. stty prints rows first, then columns.
        ASSERT_TRUE(eventually([&] { return terminal.columns() > 100; }));
        terminal.sendText("stty size\r");
        EXPECT_TRUE(shows(*session, QString("%1 %2").arg(terminal.rows()).arg(terminal.columns())));
    }
}

TEST_F(TerminalSessionTest, ClosingLetsTheShellLogOutBeforeTheTabGoes)
{
    TerminalSession& session = connectedTo(addTrustedHost(Rig::keyHost(), context));
    // cat succeeds only when its input ends. A shell that was killed would not get as far as
    // touch, so the file proves an orderly logout.
    session.terminal().sendText("echo bereit-$((1+1)); cat && touch eof\r");
    ASSERT_TRUE(shows(session, "bereit-2"));

    sessions.close(session.id());
    // The tab is still there right after close(); it goes once the shell has ended, and the
    // reference must not be used after that.
    EXPECT_EQ(sessions.activeTabOfKind<TerminalSession>(), &session);
    EXPECT_TRUE(eventually([&] { return sessions.order().isEmpty(); }));
    EXPECT_TRUE(eventually([] { return QFile::exists(Rig::keyHost().home + "/eof"); }));
}

TEST_F(TerminalSessionTest, ClosingLeavesATmuxSessionRunning)
{
    Host host = addTrustedHost(Rig::keyHost(), context);
    host.tmuxModeRaw = rawValue(InheritableToggle::on);
    host.startCommand = "echo lebt-$((1+1)); cat";
    const TerminalSession& first = connectedTo(add(host));
    ASSERT_TRUE(shows(first, "lebt-2"));
    sessions.close(first.id());
    ASSERT_TRUE(eventually([&] { return sessions.order().isEmpty(); }));

    // Without a start command the new connection cannot print "lebt-2" itself, so the text must
    // come from the tmux session that was left running.
    host.startCommand.clear();
    EXPECT_TRUE(shows(connectedTo(add(host)), "lebt-2"));
}

TEST_F(TerminalSessionTest, AnEndedTabClosesItselfUnlessItWasStartedAgain)
{
    settings::autoCloseEnded.set(true);
    TerminalSession& restarted = TerminalSession::openLocal(sessions);
    restarted.terminal().sendText("exit\r");
    ASSERT_TRUE(shows(restarted, "Sitzung beendet. Der Tab schließt in 3 s."));
    // Connects again within the 3 s, which has to call off the announced closing.
    restarted.connect();

    // This shell ends after the first one did, so by the time its tab has closed the first tab's 3
    // s are over as well.
    TerminalSession::openLocal(sessions).terminal().sendText("exit\r");
    ASSERT_TRUE(eventually([&] { return sessions.order().size() < 2; }));
    EXPECT_EQ(sessions.tabsOfKind<TerminalSession>(), QList{&restarted});
    EXPECT_EQ(restarted.state().kind, Kind::connected);
}

TEST_F(TerminalSessionTest, OpensOnlyWebLinksThatAProgramOffers)
{
    // Covers the unwanted schemes too, so that a link wrongly let through is recorded here and
    // does not start a program on the desktop.
    const LinkOpener opener({"http", "https", "file", "ssh", "mailto"});
    const TerminalSession session(context);
    for (const QString link : {"https://example.org/a", "HTTP://example.org/b", "file:///etc/passwd",
                               "ssh://root@example.org", "mailto:a@example.org", "example.org/c", "http://[::1"})
        emit session.terminal().linkActivated(link);
    // QUrl turns the scheme into lower case, so HTTP passes as http. The link without a scheme and
    // the one with an unclosed bracket are dropped.
    EXPECT_EQ(opener.opened, (QStringList{"https://example.org/a", "http://example.org/b"}));
}

TEST_F(TerminalSessionTest, OwnFontSizesAndThemesHoldOverTheSettings)
{
    Host host("", "nas", 22, "");
    host.themeName = "Night Owl";
    TerminalSession& remote = TerminalSession::open(sessions, add(host));
    TerminalSession& local = TerminalSession::openLocal(sessions);

    // The size is limited to 32 and stored with the host, so the setting of 15 made next reaches
    // only the local tab.
    remote.setFontSize(40);
    settings::terminalFontSize.set(15);
    settings::terminalTheme.set("Quill Tag");
    EXPECT_EQ(remote.fontSize(), 32);
    EXPECT_EQ(onDisk<Host>().first().fontSize, 32);
    EXPECT_EQ(remote.backgroundHex(), "#011627");
    EXPECT_EQ(local.fontSize(), 15);
    EXPECT_EQ(local.terminal().backgroundColor(), QColor(0xFAFBFC));

    // A local tab has no host to keep a size in, so the step changes the setting itself: 15
    // becomes 14, and a new session starts with that.
    local.stepFontSize(FontStep::smaller);
    EXPECT_EQ(TerminalSession(context).fontSize(), 14);
    local.stepFontSize(FontStep::reset);
    // Drops the host's own size, so the remote tab follows the setting again and gets the 17 as
    // well.
    remote.stepFontSize(FontStep::reset);
    settings::terminalFontSize.set(17);
    EXPECT_EQ(local.fontSize(), 17);
    EXPECT_EQ(remote.fontSize(), 17);

    settings::terminalTheme.set("unbekannt");
    settings::windowOpacity.set(0.9);
    // An unknown theme name falls back to a usable background. With the window less than opaque
    // its alpha is 0, not nine tenths of 255.
    EXPECT_EQ(local.terminal().backgroundColor(), QColor(0x15, 0x19, 0x26, 0));
}

// The grey of bright black is in several themes the background's own colour, or close to it.
TEST_F(TerminalSessionTest, StatusLinesCanBeReadInEveryTheme)
{
    // Large letters have strokes wide enough to hold pixels of the pure text colour; in small ones
    // the edges blend into the background.
    settings::terminalFontSize.set(28);
    for (const TerminalTheme& theme : TerminalTheme::builtIn()) {
        settings::terminalTheme.set(theme.name);
        TerminalSession& session = TerminalSession::openLocal(sessions);
        TerminalView* view = &session.terminal();
        session.terminal().sendText("clear; exit\r");
        ASSERT_TRUE(shows(session, "[quillmoor] Sitzung beendet.")) << theme.name.toStdString();
        spin(100ms);

        // The text's own colour is that of the pixels which stand out most from the background.
        const QStringList lines = session.terminal().screenText().split('\n');
        const auto line = std::ranges::find_if(lines, [](const QString& text) { return text.contains("[quillmoor]"); });
        ASSERT_NE(line, lines.end());
        const QImage image = view->grab().toImage();
        // The difference between two rows and one cancels any fixed margin that sizeFor() adds.
        const int cellHeight = view->sizeFor(1, 2).height() - view->sizeFor(1, 1).height();
        // The grabbed image may have more pixels than the view has units, so the position is
        // scaled by the two heights. Multiplying before dividing keeps the rounding error small.
        const int top = int(line - lines.begin()) * cellHeight * image.height() / view->height();
        const QColor background = hexColorOrGrey(theme.background);
        // A colour has a contrast of 1 with itself, so a row that shows no text stays at 1 and
        // fails the check.
        double best = 1;
        for (int y = top; y < std::min(image.height(), top + cellHeight * image.height() / view->height()); ++y) {
            for (int x = 0; x < image.width() / 2; ++x)
                best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
        }
        EXPECT_GE(best, 4.5) << theme.name.toStdString();
    }
}

} // namespace
} // namespace qm::test

#include "TerminalSessionTest.moc"
