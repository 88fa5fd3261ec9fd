/*
 * Measures how quickly the file browser handles a folder of 50,000 files and how long an upload
 * keeps the main thread from its event loop. Both benchmarks drive a real, shown session: the
 * first times listing, sorting, filtering and cursor moves including their painting, the second
 * watches a timer while a large file is copied to a server. Listing is compared with `ls -l`, the
 * rest with fixed limits. A pane that does not get ready or a transfer that fails throws, so no
 * figure is reported for it.
 */
#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/store/ModelContainer.h"
#include "bench/Bench.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace qm::bench {
namespace {

using namespace test;

constexpr int manyEntries = 50000;
constexpr double interactionLimitMilliseconds = 100;
constexpr double stallLimitMilliseconds = 50;
constexpr qint64 transferMebibytes = 512;

/// A file tab on the screen, as big as a window.
class ShownBrowser {
public:
    ShownBrowser() : m_browser(m_store.mainContext())
    {
        m_browser.view()->resize(1100, 700);
        m_browser.view()->show();
        if (!eventually([&] { return m_browser.left().isReady(); }))
            throw Error("the local pane is not ready");
    }

    FileBrowserSession* operator->() { return &m_browser; }
    ModelContext& context() { return m_store.mainContext(); }

    /// Until what has changed is on the screen.
    void paint() { m_browser.view()->repaint(); }

private:
    // The order matters: the store lives in the folder and the session uses the store's context,
    // so destruction has to run from the session back to the folder.
    const QTemporaryDir m_folder;
    ModelContainer m_store{m_folder.path()};
    FileBrowserSession m_browser;
};

/// The work and its painting.
double millisecondsOf(ShownBrowser& browser, const std::function<void()>& work)
{
    // Updates that the work only posts are delivered and painted within the measured time. Without
    // these two steps a deferred update would cost nothing here.
    return 1000 * secondsOf([&] {
               work();
               QCoreApplication::sendPostedEvents();
               browser.paint();
           });
}

class ManyFiles {
public:
    ManyFiles()
    {
        for (int index = 0; index < manyEntries; ++index) {
            const QByteArray name = QFile::encodeName(m_folder.filePath(QString("datei-%1.txt").arg(index)));
            const int file = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
            if (file < 0 || ::write(file, name.constData(), index % 97) < 0 || ::close(file) != 0)
                throw Error("cannot make " + name);
        }
    }

    QByteArray path() const { return QFile::encodeName(m_folder.path()); }
    QString folder() const { return m_folder.path(); }

private:
    // Made beside the program rather than in the system's temporary folder, and removed with its
    // files when the object goes.
    const QTemporaryDir m_folder{QCoreApplication::applicationDirPath() + "/many"};
};

const Benchmark largeFolder("files-large-folder", [] {
    const ManyFiles files;
    ShownBrowser browser;
    FilePane& pane = browser->left();
    const auto listing = [&] {
        return millisecondsOf(browser, [&] {
            pane.navigate(files.path());
            // The row count alone could still be that of the previous round's listing, so the pane
            // must also have finished loading.
            if (!eventually([&] { return !pane.loading() && pane.rowCount() == manyEntries; }, 60s))
                throw Error("the folder was not listed");
        });
    };
    // Includes starting the process. The output goes to the null device, so no terminal or pipe
    // slows ls down, and -1 waits without a time limit.
    const auto ls = [&] {
        return 1000 * secondsOf([&] {
                   QProcess process;
                   process.setStandardOutputFile(QProcess::nullDevice());
                   process.start("ls", {"-l", files.folder()});
                   process.waitForFinished(-1);
               });
    };
    report({"list 50,000 entries", "ms", "ls -l", medians(5, listing, ls), atMost(3)});

    // The constant limit takes the place that ls has above, so a bound of 1 allows the median to
    // reach the limit but not to pass it.
    const auto limited = [](const QString& name, const std::function<double()>& ours) {
        report({name, "ms", "limit", medians(5, ours, [] { return interactionLimitMilliseconds; }), atMost(1)});
    };
    using SortKey = FolderListing::SortKey;
    // Odd rounds sort by size and even ones by name, so a round does not ask for the order that
    // the round before it has set. The filter rounds go on with the same counter and alternate
    // likewise.
    int round = 0;
    limited("sort 50,000 entries", [&] {
        return millisecondsOf(browser, [&] { pane.setSort(++round % 2 ? SortKey::size : SortKey::name); });
    });
    limited("filter 50,000 entries",
            [&] { return millisecondsOf(browser, [&] { pane.setFilter(++round % 2 ? "9" : ""); }); });
    // The last filter round may have left "9" set, and the cursor is to move among all entries.
    pane.setFilter("");
    limited("move cursor in 50,000", [&] { return millisecondsOf(browser, [&] { pane.moveCursor(1, false); }); });
});

const Benchmark transferStall("files-transfer-stall", [] {
    const QTemporaryDir folder(QCoreApplication::applicationDirPath() + "/stall");
    QFile payload(folder.filePath("payload"));
    // Sets the length to 512 << 20, or 536,870,912 bytes, without writing any data.
    if (!payload.open(QIODevice::WriteOnly) || !payload.resize(transferMebibytes << 20))
        throw Error(payload.errorString());
    payload.close();

    ShownBrowser browser;
    const Rig::Server server = Rig::keyHost();
    browser->left().navigate(QFile::encodeName(folder.path()));
    browser->right().selectHost(addTrustedHost(server, browser.context()));
    // The one row is the payload, the only file in the folder. A path on the right side shows that
    // the remote pane has got as far as a folder.
    if (!eventually([&] { return browser->left().rowCount() == 1 && !browser->right().path().isEmpty(); }))
        throw Error("the panes are not ready: " + browser->right().state().description());

    // The timer ticks every 5 ms on the main thread, so the longest gap between two ticks shows
    // how long that thread was busy. If something blocks for 40 ms, the next tick comes late and
    // restart() returns at least 40.
    const auto longestStall = [&] {
        QElapsedTimer clock;
        qint64 longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, clock.restart()); });
        browser->setActiveSide(PaneSide::left);
        browser->left().setCursor(QFile::encodeName(payload.fileName()));
        // Started before the copy is requested, so time that copySelection itself blocks falls
        // into the first gap.
        clock.start();
        tick.start(5);
        browser->copySelection(PaneSide::left, false);
        // The transfer has to be listed as soon as copySelection returns. An empty list means that
        // none was begun, and waiting 300 s for it would be pointless.
        if (browser->transfers().isEmpty())
            throw Error("no transfer: " + browser->message().value_or(""));
        const bool isDone = eventually(
            [&] { return !browser->transfers().isEmpty() && browser->transfers().last()->result().has_value(); }, 300s);
        tick.stop();
        if (!isDone || !browser->transfers().last()->result()->errors.isEmpty())
            throw Error("the transfer failed: " + browser->message().value_or(""));
        // Runs over a copy of the list, so that dismissing a job may change the browser's own list
        // meanwhile.
        for (const auto& job : QList(browser->transfers()))
            browser->dismissTransfer(*job);
        // The server's home is a folder of this machine. Removing the upload lets the next round
        // start without a file of that name at the target.
        QFile::remove(server.home + "/payload");
        return double(longest);
    };
    report({"longest stall, 512 MiB upload", "ms", "limit",
            medians(3, longestStall, [] { return stallLimitMilliseconds; }), atMost(1)});
});

} // namespace
} // namespace qm::bench
