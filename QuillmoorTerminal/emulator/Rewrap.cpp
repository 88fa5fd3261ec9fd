/*
 * Joins wrapped lines into paragraphs and cuts each paragraph at the new width, with the marks
 * carried along as offsets into the joined text. rewrapped gathers a paragraph, trims the blanks
 * at its end and breaks it, and breaking writes the new positions through the pointers of the
 * marks. The width must be at least 2, or a wide character could never be placed.
 */
#include "QuillmoorTerminal/emulator/Rewrap.h"

#include <algorithm>

namespace qm {
namespace {

/// Lines that belong together, as one.
struct Paragraph {
    struct Mark {
        Position* position;
        int offset;
        bool keepsBlanks;
    };

    Line text;
    std::vector<Mark> marks;

    void append(Line line)
    {
        if (text.cells.empty())
            text.cells = std::move(line.cells);
        else
            text.cells.insert(text.cells.end(), line.cells.begin(), line.cells.end());
    }

    /// Blanks at the end get no line of their own, unless a mark stands behind them.
    void trim(int columns)
    {
        int length = text.textLength();
        // Text that fits keeps its blanks as far as the width allows: 60 cells of text and 40
        // blanks are cut to 80 cells at 80 columns.
        if (length <= columns)
            length = std::min(text.size(), columns);
        for (const Mark& mark : marks)
            length = mark.keepsBlanks ? std::max(length, mark.offset) : length;
        text.cells.resize(length);
    }

    void breakInto(std::vector<Line>& lines, LineNumber first, int columns)
    {
        const int length = text.size();
        int from = 0;
        do {
            int to = std::min(from + columns, length);
            // A wide character is not split: with its tail at 80, the line ends at 79 and both
            // halves go to the next.
            if (text.at(to).part == Cell::WideTail)
                --to;
            // Later lines set the position again while the offset reaches them: at 80 columns,
            // offset 100 first gives column 80, then column 20 of the next line.
            for (const Mark& mark : marks) {
                if (mark.offset >= from)
                    *mark.position = {first + std::ssize(lines), std::min(mark.offset, to) - from};
            }
            if (length <= columns)
                lines.push_back({std::move(text.cells)});
            else
                lines.push_back({{text.cells.begin() + from, text.cells.begin() + to}, to < length});
            from = to;
        } while (from < length);
    }
};

} // namespace

std::vector<Line> rewrapped(std::vector<Line> lines, LineNumber first, int columns, std::span<Position* const> marks,
                            std::span<Position* const> lineMarks)
{
    std::vector<Position*> all(marks.begin(), marks.end());
    all.insert(all.end(), lineMarks.begin(), lineMarks.end());
    // breakInto writes to the marks while later lines are still to be compared with them, so the
    // old positions are kept apart.
    std::vector<Position> origins;
    origins.reserve(all.size());
    for (const Position* mark : all)
        origins.push_back(*mark);

    std::vector<Line> result;
    result.reserve(lines.size());
    Paragraph paragraph;
    for (int index = 0; index < std::ssize(lines); ++index) {
        for (size_t mark = 0; mark < all.size(); ++mark) {
            if (origins[mark].line == first + index)
                paragraph.marks.push_back(
                    {all[mark], paragraph.text.size() + origins[mark].column, mark < marks.size()});
        }
        const bool continues = lines[index].wrapped && index + 1 < std::ssize(lines);
        paragraph.append(std::move(lines[index]));
        if (!continues) {
            paragraph.trim(columns);
            paragraph.breakInto(result, first, columns);
            paragraph = {};
        }
    }
    return result;
}

} // namespace qm
