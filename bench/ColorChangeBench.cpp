#include "QuillmoorTerminal/emulator/Emulator.h"
#include "bench/Bench.h"
#include "bench/PeerTerminals.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <random>

namespace qm::bench {
namespace {

/// The colours of one cell.
struct Pair {
    uint32_t foreground;
    uint32_t background;
};

/// The nearest entry of the palette's colour cube, as a program that can only do 256 colours would choose it.
int cubeIndex(uint32_t rgb)
{
    const auto level = [](uint32_t component) { return int((component * 5 + 127) / 255); };
    return 16 + 36 * level(rgb >> 16 & 0xFF) + 6 * level(rgb >> 8 & 0xFF) + level(rgb & 0xFF);
}

enum class Form { direct, palette, basic };

/// Each cell as an image viewer writes it: both colours, then the upper half block. Lines of the bench's width.
QByteArray colorStream(const std::vector<Pair>& pairs, Form form)
{
    QByteArray text;
    text.reserve(qsizetype(pairs.size()) * 42);
    char cell[64];
    for (size_t index = 0; index < pairs.size(); ++index) {
        const auto [fg, bg] = pairs[index];
        if (form == Form::direct)
            std::snprintf(cell, sizeof cell, "\x1b[38;2;%u;%u;%um\x1b[48;2;%u;%u;%um\u2580", fg >> 16, fg >> 8 & 0xFF,
                          fg & 0xFF, bg >> 16, bg >> 8 & 0xFF, bg & 0xFF);
        else if (form == Form::palette)
            std::snprintf(cell, sizeof cell, "\x1b[38;5;%dm\x1b[48;5;%dm\u2580", cubeIndex(fg), cubeIndex(bg));
        else
            std::snprintf(cell, sizeof cell, "\x1b[3%dm\x1b[4%dm\u2580", cubeIndex(fg) % 8, cubeIndex(bg) % 8);
        text += cell;
        if ((index + 1) % terminalColumns == 0)
            text += "\x1b[0m\r\n";
    }
    return text;
}

/// Pairs for this many lines, each new or drawn from 256.
std::vector<Pair> pairsFor(int lines, bool unique)
{
    std::minstd_rand random(7);
    std::array<Pair, 256> few{};
    for (Pair& pair : few)
        pair = {uint32_t(random()) & 0xFFFFFF, uint32_t(random()) & 0xFFFFFF};
    std::vector<Pair> pairs(size_t(lines) * terminalColumns);
    for (Pair& pair : pairs)
        pair = unique ? Pair{uint32_t(random()) & 0xFFFFFF, uint32_t(random()) & 0xFFFFFF} : few[random() % 256];
    return pairs;
}

/// The CPU time that this thread has had, in seconds. On a busy machine the wall clock would also count the turns of
/// other programs.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

/// Feeds the stream as a pseudo-terminal's reads of 64 KiB would come, and gives MB/s; the slowest read is kept aside.
double megabytesPerSecond(const QByteArray& stream, double& slowestRead)
{
    constexpr qsizetype read = 64 << 10;
    Emulator emulator(terminalColumns, terminalRows);
    const double start = threadSeconds();
    for (qsizetype offset = 0; offset < stream.size(); offset += read) {
        const double before = threadSeconds();
        emulator.feed(QByteArrayView(stream).sliced(offset, std::min(read, stream.size() - offset)));
        slowestRead = std::max(slowestRead, (threadSeconds() - before) * 1e3);
    }
    return stream.size() / 1e6 / (threadSeconds() - start);
}

const Benchmark colorChanges("colour changes", [] {
    // The unique stream outlasts the scrollback, so that its styles fill the tables as a long image viewer's would.
    const std::vector<Pair> repeating = pairsFor(2'000, false);
    const std::vector<Pair> unique = pairsFor(12'000, true);
    const std::array streams{colorStream(repeating, Form::direct), colorStream(repeating, Form::palette),
                             colorStream(unique, Form::direct), colorStream(unique, Form::palette),
                             colorStream(repeating, Form::basic)};
    double slowestRead = 0;
    std::vector<std::function<double()>> measures;
    for (const QByteArray& stream : streams)
        measures.emplace_back([&stream, &slowestRead] { return megabytesPerSecond(stream, slowestRead); });
    const std::vector<double> rates = medians(5, measures);

    report({"24-bit colours, 256 repeating pairs", "MB/s", "256 colours", {rates[0], rates[1]}, atLeast(1.0)});
    report({"24-bit colours, unique pairs", "MB/s", "256 colours", {rates[2], rates[3]}, atLeast(1.0)});
    report({"8 colours (3N, 4N), repeating pairs", "MB/s", "256 colours", {rates[4], rates[1]}, std::nullopt});
    report({"slowest 64 KiB read of colour changes", "ms", "limit", {slowestRead, 50}, atMost(1.0)});
});

} // namespace
} // namespace qm::bench
