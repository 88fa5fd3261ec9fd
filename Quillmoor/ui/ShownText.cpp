#include "Quillmoor/ui/ShownText.h"

#include <QTextBoundaryFinder>

namespace qm {

namespace {

/// A screen 7680 pixels wide holds about 2500 of the narrowest characters of the smallest font.
constexpr qsizetype widestLine = 3000;
/// Combining marks make a cluster longer without making it wider; beyond this many code units per cluster the text
/// is cut anyway.
constexpr qsizetype longestCut = 4 * widestLine;

} // namespace

QString shownText(const QString& text)
{
    if (text.size() <= widestLine)
        return text;
    // The finder reads all of its text first, so it gets only the part that can be kept. Its last boundary is where
    // that part ends, not where a cluster does, and is not taken.
    qsizetype length = std::min(text.size(), longestCut + 1);
    if (length < text.size() && text[length - 1].isHighSurrogate())
        --length;
    const QString head = text.first(length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    qsizetype cut = 0;
    for (qsizetype clusters = 0; clusters < widestLine; ++clusters) {
        const qsizetype next = finder.toNextBoundary();
        if (next >= head.size() && length == text.size())
            return text;
        if (next < 0 || next >= head.size())
            break;
        cut = next;
    }
    if (cut == 0)
        cut = text[length - 2].isHighSurrogate() ? length - 2 : length - 1;
    return text.first(cut) + QChar(0x2026);
}

QString shownTexts(const QStringList& texts)
{
    QStringList shown;
    shown.reserve(texts.size());
    for (const QString& text : texts)
        shown.append(shownText(text));
    return shown.join(", ");
}

} // namespace qm
