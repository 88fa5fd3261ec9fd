/*
 * Cuts a row rectangle into columns from the right: each column that fits takes its width from the
 * name, and the name keeps what is left.
 */
#include "Quillmoor/files/FileColumns.h"

#include "Quillmoor/settings/Settings.h"

namespace qm {

namespace {

constexpr int inset = 8;
constexpr int checkWidth = 24;
constexpr int iconWidth = 18;
constexpr int narrowestName = 130;
constexpr int modifiedWidth = 140;
constexpr int sizeWidth = 80;
constexpr int kindWidth = 90;
constexpr int kindGap = 14;

double scaleOf(double fontSize)
{
    return fontSize / settings::filesFontSize.fallback;
}

} // namespace

FileColumns::FileColumns(const QRect& row, double fontSize)
{
    // Larger type needs wider columns; smaller type keeps the room for the header's titles.
    const auto widened = [&](int width) { return qRound(width * std::max(scaleOf(fontSize), 1.0)); };
    check = QRect(row.left() + inset, row.top(), checkWidth, row.height());
    name = row.adjusted(inset + checkWidth, 0, -inset, 0);
    icon = QRect(name.topLeft(), QSize(widened(iconWidth), row.height()));

    // QRect::right() is the last pixel inside, so the column begins at the name's new right edge
    // plus one, after the gap.
    const auto takeFromName = [&](int width, int gap = 0) {
        name.setRight(name.right() - width - gap);
        return QRect(name.right() + 1 + gap, row.top(), width, row.height());
    };
    // At the default size this asks for 130 + 140 + 80 + 90 + 14 = 454 pixels. A row of 494 gives
    // the name 454; kind, size and date then leave it 350, 270 and 130.
    if (name.width() >= widened(narrowestName + modifiedWidth + sizeWidth + kindWidth) + kindGap)
        kind = takeFromName(widened(kindWidth), kindGap);
    size = takeFromName(widened(sizeWidth));
    if (name.width() >= widened(narrowestName + modifiedWidth))
        modified = takeFromName(widened(modifiedWidth));
}

int FileColumns::rowHeight(double fontSize)
{
    // Unlike the widths, the height also shrinks with smaller type.
    return qRound(30 * scaleOf(fontSize));
}

} // namespace qm
