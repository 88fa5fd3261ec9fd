#include "QuillmoorSSH/highlight/HighlightWorker.h"

#include "tests/support/Support.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>

namespace qm::test {
namespace {

/// Output of every size, from a key's echo to a flood's slice, with colours of its own now and then.
std::vector<QByteArray> mixedChunks(std::mt19937& random, int count)
{
    const QByteArrayList words =
        QByteArray("ok error 10.0.0.1 /etc/hosts 42 \x1b[31m \x1b[0m \x1b[?1049h \x1b[?1049l Größe \r\n").split(' ');
    std::vector<QByteArray> chunks;
    while (int(chunks.size()) < count) {
        const qsizetype size = random() % 3 == 0 ? 1 + random() % 64 : 1 + random() % (300 << 10);
        QByteArray chunk;
        while (chunk.size() < size)
            chunk += words[qsizetype(random() % words.size())] + ' ';
        chunks.push_back(chunk.left(size));
    }
    return chunks;
}

TEST(HighlightWorker, ShowsWhatTheHighlighterGivesInTheOrderItCame)
{
    std::mt19937 random(4);
    const std::vector<QByteArray> chunks = mixedChunks(random, 120);
    TerminalHighlighter alone;
    QByteArray expected;
    for (const QByteArray& chunk : chunks)
        expected += alone.process(chunk);

    QByteArray shown;
    HighlightWorker worker([&](const QByteArray& bytes) { shown += bytes; });
    for (const QByteArray& chunk : chunks) {
        worker.process(chunk);
        // Now and then the event loop turns between two chunks, as between two slices of a pseudo-terminal.
        if (random() % 4 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(eventually([&] { return shown.size() >= expected.size(); }));
    EXPECT_EQ(shown, expected);
}

TEST(HighlightWorker, ShowsEverythingBeforeWhatBypassesItAndASmallChunkAtOnce)
{
    QByteArray shown;
    HighlightWorker worker([&](const QByteArray& bytes) { shown += bytes; });
    const QByteArray flood = QByteArray("ok 10.0.0.1 ").repeated(100'000);
    worker.process(flood);
    worker.flush();
    // What the terminal gets besides, such as a status line, comes after all that was given before it.
    shown += "|status|";
    worker.setRules({.ip = false, .status = true, .paths = true, .numbers = true});
    worker.process("ok 10.0.0.1");

    TerminalHighlighter alone;
    QByteArray expected = alone.process(flood) + "|status|";
    alone.setRules({.ip = false, .status = true, .paths = true, .numbers = true});
    expected += alone.process("ok 10.0.0.1");
    // Nothing was under way, so the echo of a key, say, did not wait for a turn of the event loop.
    EXPECT_EQ(shown, expected);
}

/// Holds the worker inside its colouring until it is let go, or for two seconds at most.
class ColouringGate {
public:
    QByteArray colour(TerminalHighlighter& highlighter, const QByteArray& chunk)
    {
        std::unique_lock lock(m_mutex);
        m_open.wait_for(lock, std::chrono::seconds(2), [this] { return m_isOpen; });
        m_isOpen = true;
        return highlighter.process(chunk);
    }

    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_isOpen = true;
        m_open.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_open;
    bool m_isOpen = false;
};

TEST(HighlightWorker, NeverKeepsTheOwnerWaitingWhileItColoursButAsksToHoldTheWriterUp)
{
    ColouringGate gate;
    QByteArray shown;
    int caughtUp = 0;
    qsizetype shownWhenCaughtUp = 0;
    HighlightWorker worker(
        [&](const QByteArray& bytes) { shown += bytes; },
        [&] {
            ++caughtUp;
            shownWhenCaughtUp = shown.size();
        },
        [&](TerminalHighlighter& highlighter, const QByteArray& chunk) { return gate.colour(highlighter, chunk); });
    const QByteArray slice = QByteArray("ok 10.0.0.1 /etc/hosts 42\r\n").repeated(300);
    QByteArray given;
    qint64 slowest = 0;
    int refused = 0;
    // Far more than the worker may lag behind, while it is stuck in its colouring.
    for (int count = 0; count < 128; ++count) {
        QElapsedTimer clock;
        clock.start();
        refused += worker.process(slice) ? 0 : 1;
        slowest = std::max(slowest, clock.elapsed());
        given += slice;
    }
    EXPECT_LT(slowest, 100);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(caughtUp, 0);

    gate.open();
    TerminalHighlighter alone;
    const QByteArray expected = alone.process(given);
    ASSERT_TRUE(eventually([&] { return caughtUp > 0; }));
    EXPECT_EQ(caughtUp, 1);
    // The writer is let go after what the worker has coloured meanwhile is shown.
    EXPECT_GT(shownWhenCaughtUp, 0);
    EXPECT_EQ(shown, expected);
}

TEST(HighlightWorker, LetsTheWriterGoWhenTheOwnerChangesItWhileFarBehind)
{
    const QByteArray slice = QByteArray("ok 10.0.0.1 /etc/hosts 42\r\n").repeated(300);
    const std::vector<std::pair<const char*, std::function<void(HighlightWorker&)>>> changes{
        {"turned off", [](HighlightWorker& worker) { worker.setEnabled(false); }},
        {"new rules", [](HighlightWorker& worker) { worker.setRules({.ip = false}); }},
        {"restarted", [](HighlightWorker& worker) { worker.restart(true); }},
        {"flushed", [](HighlightWorker& worker) { worker.flush(); }},
    };
    for (const auto& [what, change] : changes) {
        ColouringGate gate;
        int caughtUp = 0;
        HighlightWorker worker(
            [](const QByteArray&) {}, [&] { ++caughtUp; },
            [&](TerminalHighlighter& highlighter, const QByteArray& chunk) { return gate.colour(highlighter, chunk); });
        bool isBehind = false;
        for (int count = 0; count < 128 && !isBehind; ++count)
            isBehind = !worker.process(slice);
        ASSERT_TRUE(isBehind) << what;
        gate.open();
        change(worker);
        // Before any event is handled: the writer held up must not wait for one that may never come.
        EXPECT_EQ(caughtUp, 1) << what;
    }
}

TEST(HighlightWorker, ShowsNothingOnceDestroyed)
{
    const QByteArray flood = QByteArray("error /var/log/syslog 8080 ").repeated(200'000);
    auto shown = std::make_shared<qsizetype>(0);
    for (int round = 0; round < 20; ++round) {
        auto worker = std::make_unique<HighlightWorker>([shown](const QByteArray& bytes) { *shown += bytes.size(); });
        worker->process(flood);
        if (round % 2)
            QCoreApplication::processEvents();
        worker.reset();
    }
    const qsizetype before = *shown;
    // Whatever the workers had coloured and scheduled is left unshown.
    EXPECT_FALSE(eventually([&] { return *shown != before; }, std::chrono::milliseconds(100)));
}

} // namespace
} // namespace qm::test
