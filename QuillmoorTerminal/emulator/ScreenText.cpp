/*
 * Turns the cells of a screen into text and finds words, links and matches in it. Plain extraction
 * goes line by line through textOf; the searches go through MappedText, which joins the text of
 * wrapped lines and can turn an index in it back into a range of cells. joinedLines decides which
 * lines are taken together, so a word, link or match can run across a wrap but not past a line
 * that is not wrapped.
 */
#include "QuillmoorTerminal/emulator/ScreenText.h"

#include "QuillmoorTerminal/emulator/Screen.h"

#include <QRegularExpression>
#include <QStringList>

namespace qm {
namespace {

/// The lines around a position that are looked at for a word or a link, which happens with every move of the mouse.
constexpr int nearbyLines = 50;

/// Some cells as text, with the place that each UTF-16 unit came from.
struct MappedText {
    // The line counts from firstLine. A wide character has a width of 2, and its origin is the
    // column of its head.
    struct Origin {
        int line;
        int16_t column;
        int16_t width;
    };

    QString text;
    LineNumber firstLine = 0;
    std::vector<Origin> origins;

    void read(const Screen& screen, CellRange lines)
    {
        text.resize(0);
        origins.clear();
        firstLine = lines.begin.line;
        for (LineNumber number = lines.begin.line; number <= lines.end.line; ++number) {
            const Line& line = screen.grid().line(number);
            for (int column = 0; column < line.size(); ++column) {
                const Cell cell = line.cells[column];
                screen.tables().appendText(cell, text);
                // A cell can add several units, such as a surrogate pair, and each of them gets
                // the origin of the cell. No break is added between lines, so the caller should
                // pass lines that belong together.
                while (std::ssize(origins) < text.size())
                    origins.push_back(
                        {int(number - firstLine), int16_t(column), int16_t(1 + (cell.part == Cell::WideHead))});
            }
        }
    }

    qsizetype indexOf(Position position) const
    {
        for (qsizetype index = 0; index < text.size(); ++index) {
            if (range(index, index + 1).contains(position))
                return index;
        }
        return -1;
    }

    // The index to is excluded and must be greater than from, as the last unit is read at to - 1.
    // A wide character at column 4 gives the columns from 4 up to, but not including, 6.
    CellRange range(qsizetype from, qsizetype to) const
    {
        const Origin first = origins[from];
        const Origin last = origins[to - 1];
        return {{firstLine + first.line, first.column}, {firstLine + last.line, last.column + last.width}};
    }

    /// The run of units around the index that the predicate takes.
    template <typename Predicate>
    CellRange runAround(qsizetype index, Predicate belongs) const
    {
        // The unit at the index itself is taken without asking the predicate.
        qsizetype from = index;
        qsizetype to = index + 1;
        while (from > 0 && belongs(from - 1))
            --from;
        while (to < text.size() && belongs(to))
            ++to;
        return range(from, to);
    }
};

CellRange joinedLines(const Grid& grid, LineNumber number, int reach)
{
    number = std::clamp(number, grid.firstLine(), grid.endLine() - 1);
    LineNumber first = number;
    LineNumber last = number;
    while (first > std::max(grid.firstLine(), number - reach) && grid.line(first - 1).wrapped)
        --first;
    while (last < std::min(grid.endLine() - 1, number + reach) && grid.line(last).wrapped)
        ++last;
    return {{first, 0}, {last, grid.columns()}};
}

MappedText textNear(const Screen& screen, Position position)
{
    MappedText nearby;
    nearby.read(screen, joinedLines(screen.grid(), position.line, nearbyLines));
    return nearby;
}

QString textOf(const Screen& screen, const Line& line, int from, int to)
{
    QString text;
    from = std::max(from, 0);
    // A range that starts on the right half of a wide character includes the whole character.
    if (line.at(from).part == Cell::WideTail && from < to)
        --from;
    for (int column = from; column < to; ++column)
        screen.tables().appendText(line.cells[column], text);
    return text;
}

// Surrogates count as part of a word, since a single unit does not tell which character the pair
// stands for.
bool isWordCharacter(QChar character)
{
    return character.isLetterOrNumber() || character.isMark() || character.isSurrogate() ||
           QStringView(u"_-./~:@%+=?&#").contains(character);
}

/// The length without the punctuation of the sentence around it.
qsizetype addressLength(QStringView candidate)
{
    qsizetype unopenedRound = candidate.count(')') - candidate.count('(');
    qsizetype unopenedSquare = candidate.count(']') - candidate.count('[');
    // Closing brackets go only while they outnumber the opening ones: "x(1))." loses the full stop
    // and one bracket and becomes "x(1)". The slashes behind the scheme are not dropped, so an
    // address never becomes empty here.
    while (QStringView(u".,;:!?").contains(candidate.back()) || (candidate.back() == ')' && unopenedRound-- > 0) ||
           (candidate.back() == ']' && unopenedSquare-- > 0))
        candidate.chop(1);
    return candidate.size();
}

std::optional<Link> webAddressAt(const MappedText& nearby, qsizetype index)
{
    // The excluded range holds the box-drawing and block characters, so a frame drawn right next
    // to an address does not become part of it.
    static const QRegularExpression pattern(R"(\bhttps?://[^\s<>"'`\x{2500}-\x{259F}]+)",
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch& match : pattern.globalMatch(nearby.text)) {
        const qsizetype from = match.capturedStart();
        const qsizetype length = addressLength(match.capturedView());
        if (from <= index && index < from + length)
            return Link{nearby.text.mid(from, length), nearby.range(from, from + length)};
    }
    return std::nullopt;
}

} // namespace

QString screenText(const Screen& screen)
{
    const Grid& grid = screen.grid();
    const int rows = grid.usedRows();
    return rows ? textInBlock(screen, {grid.screenTop(), 0}, {grid.screenTop() + rows - 1, grid.columns()}) : QString();
}

QString textIn(const Screen& screen, CellRange range)
{
    const Grid& grid = screen.grid();
    const LineNumber last = std::min(range.end.line, grid.endLine() - 1);
    QString text;
    for (LineNumber number = std::max(range.begin.line, grid.firstLine()); number <= last; ++number) {
        const Line& line = grid.line(number);
        // A wrapped line gives all its cells, as blanks at its end can stand between two words,
        // and no line break follows it. Other lines end with their text.
        const int length = line.wrapped ? line.size() : line.textLength();
        text += textOf(screen, line, number == range.begin.line ? range.begin.column : 0,
                       number == range.end.line ? std::min(range.end.column, length) : length);
        if (number < last && !line.wrapped)
            text += '\n';
    }
    return text;
}

QString textInBlock(const Screen& screen, Position corner, Position opposite)
{
    const auto [top, bottom] = std::minmax(corner.line, opposite.line);
    const auto [left, right] = std::minmax(corner.column, opposite.column);
    QStringList lines;
    for (LineNumber number = top; number <= bottom; ++number) {
        if (!screen.grid().contains(number))
            continue;
        const Line& line = screen.grid().line(number);
        lines.append(textOf(screen, line, left, std::min(right, line.textLength())));
    }
    return lines.join('\n');
}

CellRange wordAt(const Screen& screen, Position position)
{
    const MappedText nearby = textNear(screen, position);
    const qsizetype index = nearby.indexOf(position);
    if (index < 0)
        return {position, position};
    const QChar clicked = nearby.text[index];
    // A character that belongs to no word selects its own repetitions, such as a row of asterisks.
    return nearby.runAround(index, [&](qsizetype at) {
        return isWordCharacter(clicked) ? isWordCharacter(nearby.text[at]) : nearby.text[at] == clicked;
    });
}

CellRange paragraphAt(const Screen& screen, Position position)
{
    // The reach is 11,000 lines, the full scrollback and the tallest screen together, so that it
    // does not cut a paragraph short.
    return joinedLines(screen.grid(), position.line, Screen::scrollbackLimit + Screen::maximumRows);
}

std::optional<Link> linkAt(const Screen& screen, Position position)
{
    const MappedText nearby = textNear(screen, position);
    const qsizetype index = nearby.indexOf(position);
    if (index < 0)
        return std::nullopt;
    const auto linkOf = [&](qsizetype at) {
        const Position cell = nearby.range(at, at + 1).begin;
        return screen.tables().style(screen.grid().line(cell.line).at(cell.column)).link;
    };
    // A link that the program has set comes before an address found in the text; 0 stands for no
    // link.
    if (const uint16_t id = linkOf(index))
        return Link{screen.tables().link(id), nearby.runAround(index, [&](qsizetype at) { return linkOf(at) == id; })};
    return webAddressAt(nearby, index);
}

std::vector<CellRange> findAll(const Screen& screen, const QString& needle, Qt::CaseSensitivity sensitivity)
{
    std::vector<CellRange> matches;
    MappedText paragraph;
    for (LineNumber number = screen.grid().firstLine(); !needle.isEmpty() && number < screen.grid().endLine();) {
        const CellRange lines = paragraphAt(screen, {number, 0});
        paragraph.read(screen, lines);
        // Matches do not overlap: "aa" is found in "aaaa" at 0 and 2.
        for (qsizetype at = 0; (at = paragraph.text.indexOf(needle, at, sensitivity)) >= 0; at += needle.size())
            matches.push_back(paragraph.range(at, at + needle.size()));
        number = lines.end.line + 1;
    }
    return matches;
}

} // namespace qm
