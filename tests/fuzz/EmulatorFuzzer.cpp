// Feeds the emulator hostile output, with resizes in between, and checks what must always hold:
//
//     scripts/build sanitize EmulatorFuzzer && build/sanitize/EmulatorFuzzer [seconds] [first seed]

#include "QuillmoorTerminal/emulator/Emulator.h"
#include "QuillmoorTerminal/emulator/ScreenText.h"
#include "QuillmoorTerminal/emulator/Search.h"
#include "QuillmoorTerminal/emulator/Selection.h"
#include "QuillmoorTerminal/emulator/Viewport.h"
#include "QuillmoorTerminal/view/Frame.h"

#include <QDeadlineTimer>
#include <QSize>

#include <iostream>
#include <random>
#include <variant>

namespace qm::test {
namespace {

// qFatal() ends the process at once, so in the random rounds the seed last written to stderr is
// the one that failed.
void require(bool holds, const char* what)
{
    if (!holds)
        qFatal("Violated: %s", what);
}

// Checks the scrollback as well as the screen, since the loop runs from the grid's first line to
// its end.
void checkShape(const Screen& screen)
{
    const Grid& grid = screen.grid();
    const Screen::Cursor cursor = screen.cursor();
    require(cursor.row >= 0 && cursor.row < grid.rows() && cursor.column >= 0 && cursor.column < grid.columns(),
            "the cursor is on the screen");
    require(grid.screenTop() - grid.firstLine() <= Screen::scrollbackLimit, "the scrollback is bounded");
    for (LineNumber number = grid.firstLine(); number < grid.endLine(); ++number) {
        const Line& line = grid.line(number);
        // A line may hold fewer cells than the grid has columns. A tail in column 0 is ruled out
        // here because the loop below only finds tails that have a left neighbour.
        require(line.size() <= grid.columns() && line.at(0).part != Cell::WideTail, "a line fits the screen");
        // The last step asks for column size(), one past the stored cells, so at() has to answer
        // there too. A head in the last cell then fails for want of its tail.
        for (int column = 0; column < line.size(); ++column)
            require((line.at(column).part == Cell::WideHead) == (line.at(column + 1).part == Cell::WideTail),
                    "a wide character has both halves");
    }
}

/// One terminal's life. A twin gets the same output byte by byte and must end up the same.
class Round {
public:
    // All chance in a round comes from this one engine, so the same build repeats a round from its
    // seed.
    explicit Round(unsigned seed) : m_random(seed) {}

    // Does 40 steps, each an occasional resize, 1 to 60 pieces of output and one look at the
    // result. Returns the number of bytes fed.
    qint64 run()
    {
        qint64 total = 0;
        for (int step = 0; step < 40; ++step) {
            if (below(3) == 0)
                resize();
            QByteArray bytes;
            for (int count = below(60); count >= 0; --count)
                bytes += piece();
            feed(bytes);
            read();
            total += bytes.size();
        }
        return total;
    }

    /// Output and resizes in a fixed order, each checked like those of a random round.
    void play(const std::vector<std::variant<QByteArray, QSize>>& steps)
    {
        for (const auto& step : steps) {
            if (const auto* size = std::get_if<QSize>(&step))
                resizeTo(size->width(), size->height());
            else
                feed(std::get<QByteArray>(step));
            read();
        }
    }

private:
    // From 0 to limit - 1. The limit must be above 0, as it is the divisor.
    int below(qsizetype limit) { return int(m_random() % limit); }

    // A value listed twice is twice as likely, which the callers use as a weight.
    template <typename T>
    T oneOf(std::initializer_list<T> choices)
    {
        return choices.begin()[below(choices.size())];
    }

    // Parameters for a control sequence, possibly none. They are joined mostly by semicolons and
    // now and then by a colon.
    QByteArray parameters()
    {
        QByteArray text;
        // Mostly 0 to 3 parameters; one time in fifty a count from the list, up to 1000.
        for (int count = below(50) ? below(4) : oneOf({17, 32, 33, 1000}); count > 0; --count) {
            text += QByteArray::number(below(5) ? below(9) : oneOf({38, 48, 58, 41, 255, 65535, 1 << 30}));
            text += count == 1 ? "" : below(8) ? ";" : ":";
        }
        return text;
    }

    // One fragment of output, not necessarily complete: a control string may lack its end and so
    // swallow the pieces that follow. Of the twelve cases, two give text beyond ASCII and the last
    // three give general control sequences.
    QByteArray piece()
    {
        // Repeated letters weight the choice: m comes up three times as often as A.
        static const QByteArray finals = "@ABCDEFGHIJKLMPSTXZ`abcdefghlmmmnrrsstu";
        static const QByteArray escapes = "78=>DEHMclm\\PX_";
        switch (below(12)) {
        // Printable ASCII from space to tilde: up to 11 of one character, or one time in ten up to
        // 399, enough to wrap over many rows.
        case 0: return QByteArray(below(below(10) ? 12 : 400), char(' ' + below(95)));
        case 1:
        case 2:
            return oneOf({"漢", "字字字", "ä", "\u0301", "\u200d", "\ufe0f", "👩", "🏽", "🇩", "─", "http://a/(b)."});
        case 3: return oneOf({"\r", "\n", "\r\n", "\b", "\t", "\a", "\x0e", "\x0f", "\x18"});
        // Any single byte, so broken UTF-8 and stray control characters occur as well.
        case 4: return {1, char(below(256))};
        case 5:
            return '\x1b' + (below(2) ? QByteArray(oneOf({"(0", "(B", "#8"})) : escapes.mid(below(escapes.size()), 1));
        case 6:
            return "\x1b[?" + QByteArray::number(oneOf({3, 4, 5, 6, 7, 25, 40, 47, 69, 69, 1047, 1048, 1049})) +
                   oneOf({"h", "h", "l", "$p"});
        case 7:
            return QByteArray("\x1b]") + oneOf({"0;", "4;", "8;;", "10;", "12;", "52;c;", "104;", "112"}) +
                   parameters() + oneOf({"", "?", ";?", "#fff", ";rgb:1/22/", "QQ=="}) + oneOf({"\a", "\x1b\\", ""});
        case 8: return "\x1b[" + QByteArray(oneOf({"4h", "4l", "b", "!p", "3 q", "22t", "23t", "48;5;1m"}));
        default: return "\x1b[" + parameters() + finals[below(finals.size())];
        }
    }

    void resize()
    {
        // Mostly 0 to 13, where edges are close; sometimes up to 199; rarely -1 or 2500. Sizes of
        // 0 and below are passed on as they are, and the grid must still have a cell for the
        // cursor.
        const auto extent = [this] { return below(20) ? below(14) : below(20) ? below(200) : oneOf({-1, 2500}); };
        const int columns = extent();
        // The rows are capped at 20 when there are 2500 columns, which means at most 50,000 cells
        // instead of 6.25 million.
        resizeTo(columns, std::min(extent(), columns > 200 ? 20 : 2500));
    }

    void resizeTo(int columns, int rows)
    {
        // Goes in as the top line of the viewport and is read back after the resize, so that the
        // viewport can follow its text when lines are renumbered.
        Position kept{m_viewport.top(), 0};
        m_emulator.resize(columns, rows, &kept);
        m_twin.resize(columns, rows);
        m_viewport.scrollTo(kept.line);
        checkShape(m_emulator.screen());
    }

    void feed(const QByteArray& bytes)
    {
        QByteArray twinReply;
        // Cuts the output at every possible place, also inside a UTF-8 character or an escape
        // sequence. The answers are joined, as only their sum can be compared.
        for (const char& byte : bytes)
            twinReply += m_twin.feed({&byte, 1}).reply;
        require(m_emulator.feed(bytes).reply == twinReply, "the answers do not depend on how the output is cut");
        require(screenText(m_emulator.screen()) == screenText(m_twin.screen()),
                "the screen does not depend on how the output is cut");
        checkShape(m_emulator.screen());
    }

    /// Selections and matches are kept on purpose while their lines change.
    void read()
    {
        const Screen& screen = m_emulator.screen();
        m_viewport.scrollBy(below(21) - 10);
        // The column may equal the width, the position just after the last cell.
        const Position place{m_viewport.top() + below(screen.rows()), below(screen.columns() + 1)};
        // The first call finds no selection and makes one, so both the other branch and the frame
        // below can rely on it.
        if (!m_selection || below(2))
            m_selection.emplace(screen, place, Selection::Unit(below(4)));
        else
            m_selection->extendTo(place);
        // The text is dropped: the call is made for the faults it may trip over.
        m_selection->text();
        // Seven times in eight the matches of an earlier search go into the frame, though the
        // lines may have changed since.
        if (below(8) == 0)
            m_search.run(screen, oneOf({"E", "字", "a"}), Qt::CaseInsensitive, place);
        const CellRange link = linkAt(screen, place).value_or(Link()).range;
        composeFrame(m_emulator, {m_viewport.top(), &*m_selection, 0, &m_search, link, oneOf({"", "a漢"}), true},
                     m_frame);
    }

    std::mt19937 m_random;
    // Both emulators must start at the same size, or their screens could not be compared.
    Emulator m_emulator{10, 6};
    Emulator m_twin{10, 6};
    // Is given the emulator's screen, so it must be declared after the emulator.
    Viewport m_viewport{m_emulator.screen()};
    std::optional<Selection> m_selection;
    Search m_search;
    Frame m_frame;
};

/// Inputs that are known to trip terminals up, played before anything random.
void playKnownTroubles()
{
    // A sequence of exactly count parameters: for 17, sixteen times "1;" and then the 4.
    const auto parameters = [](int count) { return "\x1b[" + QByteArray("1;").repeated(count - 1) + "4m"; };
    const std::vector<std::vector<std::variant<QByteArray, QSize>>> troubles{
        {"\x1b[b", "\x1b[99999b", "a\x1b[b"},
        {parameters(17), parameters(1000), "\x1b[" + QByteArray("9;").repeated(999) + "9H", "text"},
        {QSize(1, 3), "漢", "a漢\u0301🇩🇪", QSize(2, 3), "\x1b[2@漢\x1b[1;2H漢", QSize(1, 1)},
        {QSize(20, 10), "\x1b[3;9r\x1b[8;1Htext\n\n\n", QSize(20, 4), "\x1b[S\x1b[T\x1b[L\n\x1b[M", QSize(5, 1),
         "\x1b[r\n\n"},
    };
    // Each list gets a new round of 10 by 6 cells, so none depends on what another left behind.
    // The fixed seed makes read() choose the same places in each run.
    for (const auto& trouble : troubles)
        Round(0).play(trouble);
}

} // namespace
} // namespace qm::test

// Plays the known inputs first, outside the time limit, then one round per seed until the time is
// up. The deadline is looked at between rounds, so the last one always finishes.
int main(int argc, char** argv)
{
    qm::test::playKnownTroubles();
    const QDeadlineTimer deadline(std::chrono::seconds(argc > 1 ? std::stoi(argv[1]) : 600));
    // Half of the random value stays below 2^31, which leaves room to count up without wrapping
    // around.
    const unsigned first = argc > 2 ? std::stoul(argv[2]) : std::random_device()() / 2;
    qint64 bytes = 0;
    unsigned seed = first;
    for (; !deadline.hasExpired(); ++seed) {
        std::cerr << "\rseed " << seed << ' ';
        bytes += qm::test::Round(seed).run();
    }
    std::cerr << '\n' << seed - first << " rounds, " << bytes << " bytes, no fault\n";
}
