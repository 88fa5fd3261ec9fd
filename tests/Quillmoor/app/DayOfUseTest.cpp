#include "tests/Quillmoor/app/DayOfUse.h"

#include "Quillmoor/app/QuillmoorApp.h"
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/store/ModelContainer.h"
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

namespace qm::test {
namespace {

using Kind = ConnectionState::Kind;
using PaneKind = ConnectionState::Kind;

std::unique_ptr<QuillmoorApp> makeApp()
{
    return std::make_unique<QuillmoorApp>(std::make_unique<ModelContainer>());
}

RootView& openWindow(QuillmoorApp& app)
{
    RootView& window = app.openMainWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return window;
}

TEST(DayOfUse, ThirtyTabsComeAndGoAndLeaveNothingBehind)
{
    const auto app = makeApp();
    DayOfUse day(openWindow(*app));
    // The first round loads what stays for good: fonts, glyphs, the keyring's connection.
    const Usage start = day.round();
    const QString held = Usage::holders();
    Usage end;
    for (int round = 0; round < 3; ++round) {
        end = day.round(start);
        EXPECT_TRUE(end.threads <= start.threads && end.descriptors <= start.descriptors)
            << "At the start:\n"
            << held.toStdString() << "now:\n"
            << Usage::holders().toStdString();
    }
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer keeps its own books and holds freed memory back for a while.
    EXPECT_LT(end.heapMebibytes, start.heapMebibytes * 1.05) << end.description().toStdString();
    // The threads' heaps keep a few pages each, so this wanders by a MiB or so. Each of the 90 tabs that were closed
    // held its screen and more; were they kept, it would show here many times over.
    EXPECT_LT(end.residentMebibytes - start.residentMebibytes, 4) << end.description().toStdString();
#endif
    std::cout << "start " << start.description().toStdString() << "\nend   " << end.description().toStdString() << '\n';
}

/// A window with tabs caught at every point of a connect, a tab that is closing, and file tabs in the middle of a
/// transfer: one to a server that goes on, two to a server that has stopped answering, and one that asks whether to
/// replace a file.
class Interrupted : public testing::Test {
protected:
    Interrupted()
    {
        // Sparse, so that they cost neither time nor disk before a transfer reads them.
        for (const QString name : {"big", "stuck", "halted"}) {
            const QByteArray path = m_local.filePath(name).toUtf8();
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            EXPECT_EQ(::ftruncate(fd, bigSize), 0);
            ::close(fd);
        }
        writeFile(m_local.filePath("small"), "neu");
        writeFile(Rig::keyHost().home + "/small", "alt");
        loadWhatStays();
        m_before = Usage::now();
    }

    ~Interrupted() override
    {
        m_frozen.kill();
        QFile::remove(Rig::keyHost().home + "/big");
        QFile::remove(Rig::keyHost().home + "/stuck");
        QFile::remove(Rig::keyHost().home + "/halted");
        // The question was never answered, so the file stays as it was.
        EXPECT_EQ(readRegularFile(Rig::keyHost().home + "/small"), "alt");
        QFile::remove(Rig::keyHost().home + "/small");
    }

    void fill(RootView& window)
    {
        SessionManager& sessions = window.sessions();
        ModelContext& context = sessions.context();
        const Host hanging = addTrustedHost({Rig::unreachable(), 22, Rig::keyHost().user}, context);
        const Host unknown = addHost(Rig::localHost(), context);
        const Host password = addTrustedHost(Rig::pwHost(), context);
        const Host key = addTrustedHost(Rig::keyHost(), context);
        const Host frozen = addTrustedHost(m_frozen.as(), context);

        const QList terminals{&TerminalSession::open(sessions, hanging), &TerminalSession::open(sessions, unknown),
                              &TerminalSession::open(sessions, password), &TerminalSession::openLocal(sessions)};
        const QList browsers{&FileBrowserSession::open(sessions, &hanging),
                             &FileBrowserSession::open(sessions, &unknown),
                             &FileBrowserSession::open(sessions, &password)};
        FileBrowserSession& running = copying(sessions, key, "big");
        FileBrowserSession& stuck = copying(sessions, frozen, "stuck");
        FileBrowserSession& halted = copying(sessions, frozen, "halted");
        FileBrowserSession& asking = copying(sessions, key, "small");
        TerminalSession& leaving = TerminalSession::open(sessions, key);

        const QList<Kind> kinds{Kind::connecting, Kind::awaitingTrust, Kind::needsPassword, Kind::connected};
        const QList<PaneKind> paneKinds{PaneKind::connecting, PaneKind::awaitingTrust, PaneKind::needsPassword};
        for (qsizetype index = 0; index < kinds.size(); ++index)
            EXPECT_TRUE(reaches(*terminals[index], kinds[index]));
        for (qsizetype index = 0; index < paneKinds.size(); ++index)
            EXPECT_TRUE(eventually([&] { return browsers[index]->right().state().kind == paneKinds[index]; }))
                << browsers[index]->right().state().description().toStdString();

        for (FileBrowserSession* transferring : {&running, &stuck, &halted}) {
            ASSERT_FALSE(transferring->transfers().isEmpty()) << transferring->message().value_or("").toStdString();
            const TransferJob& job = *transferring->transfers().first();
            ASSERT_TRUE(eventually([&] { return job.progress().doneBytes > 0; })) << job.summary().toStdString();
        }
        m_frozen.freeze();
        ASSERT_FALSE(running.transfers().first()->result()) << "The transfer was too quick to be interrupted";
        m_running = running.transfers().first();
        // A handshake that the stopped server never answers.
        EXPECT_TRUE(shows(TerminalSession::open(sessions, frozen), "Verbinde mit"));
        EXPECT_TRUE(eventually([&] { return asking.conflict().has_value(); }));
        // Its shell is given a moment to log out, within which the window ends.
        ASSERT_TRUE(reaches(leaving, Kind::connected));
        sessions.close(leaving.id());
        EXPECT_TRUE(sessions.tab(leaving.id()));
    }

    /// What the transfer was writing, once it has had the time to clean up.
    bool leavesNoHalfFile() const
    {
        return eventually([&] { return m_running.expired() && !QFileInfo::exists(Rig::keyHost().home + "/big"); });
    }

    /// Ends the frozen server, so that what still waits for it can end too. The rest must not wait for a timeout.
    bool endsEverything()
    {
        m_frozen.kill();
        const auto isRestored = [&] {
            const Usage now = Usage::now();
            return now.threads <= m_before.threads && now.descriptors <= m_before.descriptors;
        };
        return eventually(isRestored, 5s) || (std::cerr << Usage::holders().toStdString(), false);
    }

    std::weak_ptr<TransferJob> m_running;

private:
    static constexpr qint64 bigSize = qint64(4) << 30;

    /// What a process sets up once and keeps: the keyring's connection and the icons of local files.
    static void loadWhatStays()
    {
        const auto app = makeApp();
        RootView& window = openWindow(*app);
        const Host password = addTrustedHost(Rig::pwHost(), window.sessions().context());
        FileBrowserSession& browser = FileBrowserSession::open(window.sessions(), &password);
        EXPECT_TRUE(eventually(
            [&] { return browser.right().state().kind == PaneKind::needsPassword && browser.left().isReady(); }));
        spin(500ms);
    }

    FileBrowserSession& copying(SessionManager& sessions, const Host& host, const QString& name)
    {
        FileBrowserSession& browser = FileBrowserSession::open(sessions, &host);
        EXPECT_TRUE(eventually([&] { return browser.right().isReady() && !browser.right().path().isEmpty(); }));
        EXPECT_TRUE(eventually([&] { return !browser.left().path().isEmpty(); }));
        const QByteArray path = m_local.filePath(name).toUtf8();
        browser.startTransfer({*LocalFileBackend().stat(path)}, PaneSide::left, browser.right().path(), PaneSide::right,
                              false);
        EXPECT_EQ(browser.transfers().size(), 1);
        return browser;
    }

    QTemporaryDir m_local;
    TestServer m_frozen;

protected:
    Usage m_before;
};

TEST_F(Interrupted, ClosingTheWindowEndsEveryTabAtOnce)
{
    auto app = makeApp();
    RootView& window = openWindow(*app);
    fill(window);
    const QPointer<RootView> closed = &window;

    QElapsedTimer clock;
    clock.start();
    window.close();
    EXPECT_TRUE(eventually([&] { return !closed; }));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(leavesNoHalfFile());

    app.reset();
    EXPECT_TRUE(endsEverything());
}

TEST_F(Interrupted, QuittingEndsTheApplicationWithinTheGraceForTransfers)
{
    auto app = makeApp();
    fill(openWindow(*app));
    // A second window, so that quitting ends more than the active one.
    RootView& other = openWindow(*app);
    TerminalSession::openLocal(other.sessions());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(
        0, &other, [&] { QTest::keyClick(other.windowHandle(), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier); });
    QTimer hung;
    hung.callOnTimeout([] { QCoreApplication::exit(1); });
    hung.start(20s);
    // The process ends right after the windows, so what the transfers have not cleaned up by now stays.
    bool leftHalfFile = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &hung,
                     [&] { leftHalfFile = QFileInfo::exists(Rig::keyHost().home + "/big"); });
    EXPECT_EQ(QApplication::exec(), 0);
    app.reset();
    // The transfers to the server that has stopped may take all of the grace, but only once.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(leftHalfFile);
    EXPECT_TRUE(endsEverything());
}

} // namespace
} // namespace qm::test
