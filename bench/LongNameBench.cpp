#include "Quillmoor/app/RootView.h"
#include "Quillmoor/hosts/HostSectionsView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/ui/Appearance.h"
#include "bench/Bench.h"
#include "bench/LongestStall.h"
#include "bench/ManyHosts.h"
#include "bench/StartedProgram.h"
#include "tests/support/Support.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace qm::bench {
namespace {

using namespace test;

constexpr int otherHosts = 300;
constexpr double stallLimit = 100;

/// Words with umlauts and an emoji, so that the text breaks, shapes and elides as a real name does.
QString nameOf(qsizetype utf8Bytes)
{
    const QString piece = "Ä sehr langer Name mit Größe 🚀 ";
    const qsizetype pieces = utf8Bytes / piece.toUtf8().size();
    QString name = "A ";
    name.reserve(piece.size() * pieces + 2);
    for (qsizetype i = 0; i < pieces; ++i)
        name += piece;
    return name;
}

QString dataFolder(const QTemporaryDir& home)
{
    return home.filePath("quillmoorapp");
}

void fill(const QTemporaryDir& home, qsizetype nameBytes)
{
    ModelContainer store(dataFolder(home));
    addHosts(store.mainContext(), otherHosts);
    store.mainContext().insert(Host(nameOf(nameBytes), "lang.example", 22, "admin"));
}

struct Scrolled {
    /// From opening the store until the window with the host list is painted.
    double startMilliseconds;
    double longestStallMilliseconds;
};

/// Opens the window, then scrolls the host list from end to end and back and moves the pointer over its rows for three
/// seconds.
Scrolled scrolled(const QTemporaryDir& home)
{
    QElapsedTimer start;
    start.start();
    ModelContainer store(dataFolder(home));
    RootView window(store.mainContext());
    window.resize(1100, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw Error("the window did not come");
    auto* list = window.findChild<HostSectionsView*>();
    if (!list)
        throw Error("the window has no host list");
    window.grab();
    const double started = double(start.elapsed());
    spin(500ms);
    const LongestStall stall;
    QElapsedTimer clock;
    clock.start();
    QScrollBar* bar = list->verticalScrollBar();
    for (int step = 0; clock.elapsed() < 3000; ++step) {
        // From the top to the end of the list and back, in fifty steps each way.
        const int phase = step % 100;
        bar->setValue(bar->maximum() * (phase < 50 ? phase : 100 - phase) / 50);
        QTest::mouseMove(list->viewport(), {list->viewport()->width() / 2, 10 + step * 37 % 300});
        spin(16ms);
    }
    return {started, stall.milliseconds()};
}

const Benchmark longName("long-name", [] {
    installAppearance();
    for (const auto& [label, bytes] : {std::pair{"1 MB", qsizetype(1) << 20}, {"100 MB", qsizetype(100) << 20}}) {
        const QTemporaryDir home;
        fill(home, bytes);
        const QTemporaryDir plain;
        fill(plain, 20);
        const auto startOf = [](const QTemporaryDir& folder) {
            const StartedProgram program(quillmoor(), folder, 180s);
            return std::pair{program.milliseconds(), program.idleMebibytes()};
        };
        const auto [longStart, longMemory] = startOf(home);
        const auto [plainStart, plainMemory] = startOf(plain);
        report({QString("start, name of %1").arg(label), "ms", "short name", {longStart, plainStart}, atMost(1.5)});
        report({QString("idle memory, name of %1").arg(label), "MiB", "short name", {longMemory, plainMemory}, {}});
        const Scrolled withLong = scrolled(home);
        const Scrolled withPlain = scrolled(plain);
        report({QString("window painted, name of %1").arg(label),
                "ms",
                "short name",
                {withLong.startMilliseconds, withPlain.startMilliseconds},
                atMost(1.5)});
        report({QString("longest stall scrolling, name of %1").arg(label),
                "ms",
                "limit",
                {withLong.longestStallMilliseconds, stallLimit},
                atMost(1)});
        // What the machine's load does to the same scrolling by itself.
        report({QString("longest stall scrolling beside it, short name"),
                "ms",
                "limit",
                {withPlain.longestStallMilliseconds, stallLimit},
                atMost(1)});
    }
});

} // namespace
} // namespace qm::bench
