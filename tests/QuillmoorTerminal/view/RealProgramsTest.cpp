/*
 * Runs vim, less, htop and tmux as child processes behind a shown view, drives them with clicks,
 * wheel turns and typed keys, and waits for patterns in the screen's text. start() joins process
 * and view in both directions and records the output; expectShownAsInTmux() replays that recording
 * into a fresh tmux and compares the two screens. The replay has a fixed size of 80 by 24, so a
 * test that has resized its view goes on with expectShown() alone.
 */
#include "QuillmoorTerminal/pty/LocalProcess.h"
#include "tests/QuillmoorTerminal/view/ShownView.h"
#include "tests/support/Support.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace qm::test {
namespace {

/// A full-screen program in a view of 80 by 24 cells, whose output is recorded.
class RealPrograms : public testing::Test {
protected:
    void start(const QByteArray& command)
    {
        // Wide characters and a combining accent after a tab, repeated 0 to 6 times. One repeat
        // takes 14 columns, so line6 needs 8 + 6 * 14 = 92 and wraps at 80.
        QByteArray text;
        for (int number = 1; number <= 300; ++number)
            text += "line" + QByteArray::number(number) + "\t" +
                    QByteArray("größer 漢字 e\u0301 ").repeated(number % 7) + '\n';
        writeFile(m_folder.filePath("text"), text);
        const Launch launch{
            "/bin/sh",
            {"sh", "-c", command},
            {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin", "HOME=" + m_folder.path().toUtf8()},
            m_folder.path().toUtf8()};
        m_process = std::make_unique<LocalProcess>(launch, view.columns(), view.rows());
        QObject::connect(m_process.get(), &LocalProcess::received, [this](const QByteArray& bytes) {
            m_recording += bytes;
            view.feed(bytes);
        });
        QObject::connect(&view, &TerminalView::bytesToSend, m_process.get(), &LocalProcess::send);
        QObject::connect(&view, &TerminalView::sizeChanged, m_process.get(), &LocalProcess::resize);
    }

    void expectShown(const QString& pattern)
    {
        // Without the multiline option, ^ matches only at the start of the whole screen, so
        // ^(.*\n){28} counts rows from the top.
        const QRegularExpression expression(pattern);
        EXPECT_TRUE(eventually([&] { return view.screenText().contains(expression); }))
            << pattern.toStdString() << " is not in\n"
            << view.screenText().toStdString();
    }

    /// Also plays everything so far to tmux, which must come to the same screen.
    void expectShownAsInTmux(const QString& pattern)
    {
        expectShown(pattern);
        const QString ours = view.screenText();
        writeFile(m_folder.filePath("recording"), m_recording + "\e\\\e]2;played\a");
        const QString socket = m_folder.filePath(QString::number(++m_replays));
        const auto tmux = [&](const QStringList& arguments) {
            return QString::fromUtf8(
                runTool("env", QStringList{"LC_ALL=C.UTF-8", "tmux", "-S", socket} + arguments).out);
        };
        // Raw mode keeps the pane's tty from translating line ends a second time, and without echo
        // tmux's answers to queries stay off the screen. The sleep keeps the pane alive until it
        // is captured.
        tmux({"new", "-d", "-x80", "-y24", "stty raw -echo; cat " + m_folder.filePath("recording") + "; sleep 100"});
        EXPECT_TRUE(eventually([&] { return tmux({"display", "-p", "#T"}) == "played\n"; }));
        const QString theirs = tmux({"capture-pane", "-p"}).remove(QRegularExpression("\n+\\z"));
        EXPECT_EQ(ours.toStdString(), theirs.toStdString());
        tmux({"kill-server"});
    }

    ShownView view{80, 24};

private:
    QTemporaryDir m_folder;
    QByteArray m_recording;
    int m_replays = 0;
    // Declared last and so destroyed first: its output goes to the view and the recording, which
    // must still exist.
    std::unique_ptr<LocalProcess> m_process;
};

TEST_F(RealPrograms, Vim)
{
    start("vim --clean -n -c 'set mouse=a number' text");
    expectShownAsInTmux("line12");
    view.click(5, 2);
    view.sendText(":echo 'at' line('.')\r");
    expectShownAsInTmux("at 3");
    view.turnWheel(-2);
    expectShownAsInTmux("^ +7 line7");
    // The literal is split after \x19 because the 3 would otherwise be read as a further hex
    // digit.
    view.sendText("\x04\x04\x19\x19"
                  "3ddOnew\e:vsplit\r\x05\x05:split\rG:echo 6*7 'done'\r");
    expectShownAsInTmux("42 done");
    view.resize(view.sizeFor(100, 30));
    expectShown("^(.*\n){28}.*text");
    view.sendText(":echo &columns &lines\r");
    expectShown("100 30");
}

TEST_F(RealPrograms, Less)
{
    start("less text");
    expectShownAsInTmux("\ntext$");
    view.turnWheel(-1);
    expectShownAsInTmux("^line4\\s");
    view.sendText("  bkkk/line200\r");
    expectShownAsInTmux("^line200\\s");
    view.resize(view.sizeFor(120, 40));
    // Of 40 rows the prompt takes one; the other 39 show line200 to line238.
    expectShown("line238");
}

TEST_F(RealPrograms, Htop)
{
    start("htop --tree");
    expectShownAsInTmux("F10Quit");
    view.click(11, 23);
    expectShownAsInTmux("Display options");
    view.resize(view.sizeFor(100, 30));
    expectShown("^(.*\n){29}.*F10Done");
}

TEST_F(RealPrograms, Tmux)
{
    start(
        "tmux -S socket set -g mouse on \\; set -g exit-unattached on \\; set -g status-right 'pane#P #{window_width}' "
        "\\; new 'cat text; cat' \\; split-window -h 'less text'");
    expectShownAsInTmux("line300(.*\n)+.*pane1 80");
    view.click(3, 3);
    expectShownAsInTmux("pane0 80");
    // The first notch only enters copy mode; the other two scroll five lines each, hence the 10.
    view.turnWheel(3);
    expectShownAsInTmux("\\[10/\\d+\\]");
    view.resize(view.sizeFor(100, 30));
    expectShown("^(.*\n){29}.*pane0 100");
}

} // namespace
} // namespace qm::test
