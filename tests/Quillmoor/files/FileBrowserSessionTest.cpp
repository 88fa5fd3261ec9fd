/*
 * Drives a two-pane session through prompts, permission changes, local transfers and a copy to a
 * server that dies halfway. The fixture shows one folder with `a` and an empty `b.txt` in both
 * panes, so a test starts from two rows per pane. From there the row counts tell whether a pane
 * has listed its folder again. Listings and transfers end while the event loop runs, so the tests
 * wait for an outcome before a step that relies on it.
 */
#include "Quillmoor/files/FileBrowserSession.h"

#include "tests/Quillmoor/terminal/SessionFixture.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace qm::test {
namespace {

/// Both panes show one folder of the local disk.
class FileBrowserSessionTest : public StoreFixture {
protected:
    FileBrowserSessionTest()
    {
        EXPECT_TRUE(QDir(folder.path()).mkdir("a"));
        create("b.txt");
        browser.left().navigate(path());
        browser.right().selectLocal(path());
        EXPECT_TRUE(eventually([&] { return browser.left().rowCount() == 2 && browser.right().rowCount() == 2; }));
    }

    // An empty name gives the folder itself. The panes take paths as encoded bytes.
    QByteArray path(const QString& name = {}) const
    {
        return QFile::encodeName(name.isEmpty() ? folder.path() : folder.filePath(name));
    }

    // Tells no pane about the file, so the row counts stay as they are until a pane lists the
    // folder again.
    void create(const QString& name) const
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }

    /// Submits the prompt and waits for what it changes.
    void submit(const QString& text, const std::function<bool()>& outcome)
    {
        ASSERT_TRUE(browser.prompt());
        // A message left by an earlier prompt could otherwise satisfy the outcome at once.
        browser.setMessage(std::nullopt);
        browser.submitPrompt(text);
        EXPECT_FALSE(browser.prompt());
        EXPECT_TRUE(eventually(outcome)) << text.toStdString();
    }

    const QTemporaryDir folder;
    FileBrowserSession browser{context};
};

TEST_F(FileBrowserSessionTest, APromptThatFailsListsTheOtherPaneAgainButOneThatIsRefusedDoesNot)
{
    // No pane has listed this file yet: the right one shows 2 rows until it lists the folder
    // again, then 3.
    create("von-anderswo.txt");
    browser.left().setCursor(path("b.txt"));
    browser.promptRename(PaneSide::left);
    submit(" a ", [&] { return browser.message() == "\"a\" gibt es schon."; });
    // Leaves time for a listing that must not come; checking at once would miss one still under
    // way.
    spin(300ms);
    EXPECT_EQ(browser.right().rowCount(), 2);

    // Unlike the rename, this name is tried on the disk, and the failure there brings the new
    // listing.
    browser.promptNewFolder(PaneSide::left);
    submit("a", [&] { return browser.message().has_value(); });
    EXPECT_THAT(browser.message()->toStdString(), testing::StartsWith("a: "));
    EXPECT_TRUE(eventually([&] { return browser.right().rowCount() == 3; }));
    EXPECT_EQ(browser.left().rowCount(), 2);
}

TEST_F(FileBrowserSessionTest, PermissionsAreTakenOnlyAsAnOctalNumberOfTwelveBits)
{
    const auto modeOf = [&] {
        struct stat status {};
        EXPECT_EQ(::stat(path("b.txt").constData(), &status), 0);
        return status.st_mode & 07777;
    };
    // Each mode differs from the one before it, so the wait in `submit` cannot end on the mode of
    // an earlier round. The last one, 0640, is what the refused texts below must leave in place.
    const struct {
        QString text;
        mode_t mode;
    } accepted[] = {{"600", 0600}, {"+644", 0644}, {"-0", 0}, {" 0755\t", 0755}, {"0000640", 0640}};
    for (const auto& [text, mode] : accepted) {
        browser.left().setCursor(path("b.txt"));
        browser.promptPermissions(PaneSide::left);
        submit(text, [&] { return modeOf() == mode; });
        EXPECT_FALSE(browser.message()) << text.toStdString();
    }

    // Octal 10000 is 4096, one more than 07777, the largest value of twelve bits. Outer whitespace
    // is dropped, but the blank inside `6 44` is not.
    for (const QString& text : QStringList{"10000", "8", "rwx", "", "-1", "+", "6 44"}) {
        browser.left().setCursor(path("b.txt"));
        browser.promptPermissions(PaneSide::left);
        submit(text, [&] { return browser.message() == "Rechte als Oktalzahl angeben, z. B. 644 oder 755."; });
        EXPECT_EQ(modeOf(), 0640u) << text.toStdString();
    }
}

TEST_F(FileBrowserSessionTest, AJobShowsTheFirstThreeFailuresAndLeavesTheBarLater)
{
    const QTemporaryDir target;
    browser.right().navigate(QFile::encodeName(target.path()));
    for (const QString& name : QStringList{"c1", "c2", "c3", "c4", "c5"}) {
        create(name);
        ASSERT_TRUE(QFile::setPermissions(folder.filePath(name), {}));
    }
    browser.left().refresh();
    ASSERT_TRUE(eventually([&] { return browser.left().rowCount() == 7 && browser.right().rowCount() == 0; }));
    browser.setMessage("älter");

    // Runs a job of the left pane's selection and gives its label and its summary at the end.
    const auto transfer = [&](bool move) {
        browser.copySelection(PaneSide::left, move);
        // The newest job stands last. An ended job stays listed for a while, so the first may be
        // an earlier one.
        const std::shared_ptr<TransferJob> job = browser.transfers().value(browser.transfers().size() - 1);
        EXPECT_TRUE(job && eventually([&] { return job->result().has_value(); }));
        return std::pair{job, job ? job->label() + " | " + job->summary() : QString()};
    };

    browser.left().setCursor(path("b.txt"));
    EXPECT_EQ(transfer(true).second, "Verschiebe \"b.txt\": Lokal → Lokal | 1 übertragen");
    EXPECT_EQ(browser.message(), "älter");
    // Without this wait `selectAll` could still mark the moved `b.txt`.
    ASSERT_TRUE(eventually([&] { return browser.left().rowCount() == 6 && browser.right().rowCount() == 1; }));

    browser.left().selectAll();
    browser.left().setMarked(browser.left().marked() - QSet<QByteArray>{path("a")});
    const auto [failed, texts] = transfer(false);
    EXPECT_EQ(texts, "Kopiere 5 Objekte: Lokal → Lokal | 0 übertragen, 5 Fehler");
    EXPECT_EQ(browser.transfers().size(), 2);
    // Three failures get a line each, and the fourth line counts the other 5 - 3 = 2.
    const QStringList lines = browser.message().value_or("").split('\n');
    ASSERT_EQ(lines.size(), 4) << browser.message()->toStdString();
    EXPECT_TRUE(lines[0].startsWith("c1: ")) << lines[0].toStdString();
    EXPECT_EQ(lines[3], "… und 2 weitere");
    EXPECT_TRUE(browser.left().marked().isEmpty());

    // The failed job is still listed after 3 s and has to be gone within the next 3 s.
    spin(3s);
    EXPECT_TRUE(browser.transfers().contains(failed));
    EXPECT_TRUE(eventually([&] { return browser.transfers().isEmpty(); }, 3s));
}

TEST_F(FileBrowserSessionTest, RemovesWhatACutLeftOnceTheTabReachesTheServerAgain)
{
    // 32 MiB make the copy long enough to be cut halfway, and the fixed seed repeats the same
    // content in each run.
    QByteArray content(32 << 20, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
    QFile big(folder.filePath("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.write(content) == content.size());
    big.close();
    browser.left().refresh();
    ASSERT_TRUE(eventually([&] { return browser.left().rowCount() == 3; }));

    TestServer server;
    browser.right().selectHost(addTrustedHost(server.as(), context));
    ASSERT_TRUE(eventually([&] { return browser.right().isReady(); }))
        << browser.right().state().description().toStdString();
    // The server works on the same disk, so the test can look at the target through local paths.
    browser.right().navigate(path("a"));
    ASSERT_TRUE(eventually([&] { return browser.right().path() == path("a"); }));

    browser.left().setCursor(path("big"));
    browser.copySelection(PaneSide::left, false);
    const std::shared_ptr<TransferJob> job = browser.transfers().value(0);
    ASSERT_TRUE(job);
    // Once: progress still comes after the job has ended, when the server is back.
    QObject::connect(job.get(), &TransferJob::progressed, [&, alive = true]() mutable {
        // Waiting for the first bytes makes the server die with a part of the file written.
        if (job->progress().doneBytes > 0 && std::exchange(alive, false))
            server.kill();
    });
    ASSERT_TRUE(eventually([&] { return job->result().has_value(); }));
    // What was written lies in a hidden draft, never under the name.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("a/big")));
    const QFileInfoList drafts = QDir(folder.filePath("a")).entryInfoList({".quillmoor-*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_LT(drafts.front().size(), content.size());
    const std::string message = browser.message().value_or("").toStdString();
    EXPECT_THAT(message, testing::StartsWith("big: "));
    EXPECT_THAT(message, testing::HasSubstr('"' + drafts.front().fileName().toStdString() + '"'));

    server.restart();
    ASSERT_TRUE(eventually([&] { return browser.right().state().kind == ConnectionState::Kind::closed; }));
    browser.right().connect();
    // Nothing here asks for the removal: connecting again is enough to make the draft go.
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(drafts.front().filePath()); }));
    EXPECT_TRUE(browser.right().isReady());
}

} // namespace
} // namespace qm::test
