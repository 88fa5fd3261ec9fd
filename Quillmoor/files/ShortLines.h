#pragma once

#include <QString>

#include <vector>

namespace qm {

/// A text in short paragraphs for Qt's document. Qt lays out a paragraph as a whole, in a time that grows faster than
/// its length: one line of a few megabytes holds the window for minutes. It also spends time on each paragraph, so
/// that a few megabytes of short lines take seconds. Here the lines of the text share paragraphs, separated by line
/// separators, and long lines are broken. Positions convert between the text and what is shown, so that searching and
/// copying see the text as it is.
class ShortLines {
public:
    /// The longest paragraph: room for a screen of wrapped lines, and little enough that Qt lays it out at once.
    static constexpr qsizetype defaultLongest = 4096;

    /// Breaks lines after at most `longest` characters, after a space where there is one near.
    explicit ShortLines(QString text, qsizetype longest = defaultLongest);

    /// The text, each CR LF as one line feed.
    const QString& text() const { return m_text; }
    /// The text with a line feed at the end of each paragraph, which is also where long lines are broken.
    QString shown() const;
    qsizetype breakCount() const { return qsizetype(m_breaks.size()); }

    /// Where the character at the position of the text is shown.
    qsizetype shownAt(qsizetype position) const;
    /// Where a range of the text that ends at the position ends in what is shown: before a break there.
    qsizetype shownEnd(qsizetype position) const;
    /// The position in the text of a position in what is shown. A break lies between the same two characters.
    qsizetype textAt(qsizetype shown) const;
    /// The part of the text that the range of what is shown covers.
    QString textBetween(qsizetype shownFrom, qsizetype shownTo) const;

private:
    qsizetype breakNear(qsizetype from, qsizetype limit) const;

    QString m_text;
    /// The positions in the text before which a line is broken, in ascending order.
    std::vector<qsizetype> m_breaks;
    /// The line ends of the text that also end a paragraph, in ascending order.
    std::vector<qsizetype> m_paragraphEnds;
};

} // namespace qm
