/*
 * Paints single rows of a file list without keeping anything between calls. FileColumns divides
 * the row, and the helpers fill its parts with icon, name and details. Backgrounds come first and
 * rings last, so that the dimming of hidden entries touches only the content between them.
 */
#include "Quillmoor/files/FileRow.h"

#include "Quillmoor/files/FileColumns.h"
#include "Quillmoor/files/FileIcon.h"
#include "Quillmoor/files/FileTexts.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"

#include <QPainter>

namespace qm::FileRow {

namespace {

constexpr int gap = 6;
constexpr int ringRadius = 4;

// The name column includes the icon. With an icon 18 wide, the text starts 24 to the right of the
// column's left edge and ends 6 before its right one.
QRect textArea(const FileColumns& columns)
{
    return columns.name.adjusted(columns.icon.width() + gap, 0, -gap, 0);
}

void paintIcon(QPainter& painter, const QRect& rect, const FileIcon::Style& style)
{
    paintSymbol(painter, rect, style.symbol, rect.width() - 2, hexColorOrGrey(style.hex));
}

void paintLinkBadge(QPainter& painter, const QRect& icon)
{
    // For an icon of 20 by 20 the badge is 12 wide and starts 10 in from the left and the top, so
    // it sticks out by 2 at the lower right corner.
    const double side = icon.width() * 0.6;
    const QRectF badge(icon.right() + 3 - side, icon.center().y() + 1, side, side);
    fillRounded(painter, badge, side / 2, Palette::background);
    paintSymbol(painter, badge, "arrow.turn.up.right", side * 0.7, Palette::white);
}

void paintName(QPainter& painter, const QRect& area, const FileEntry& entry, double fontSize)
{
    const QString permissions = entry.permissionString();
    // An area 40 high gives the permissions the lower 17 and the name the 22 above. Without
    // permissions the name is centred in nearly the whole height.
    const int lower = permissions.isEmpty() ? 0 : qRound(area.height() * 0.43);
    const QFont font = uiFont(qRound(fontSize));
    // In the middle, since names often differ only in their ends.
    const QString name = QFontMetrics(font).elidedText(entry.displayName(), Qt::ElideMiddle, area.width());
    paintLine(painter, area.adjusted(0, 1, 0, -lower), name, font, Palette::text);
    paintLine(painter, area.adjusted(0, area.height() - lower - 1, 0, -1), permissions,
              monoFont(qRound(fontSize * 10 / 13)), Palette::secondary);
}

void paintDetails(QPainter& painter, const FileColumns& columns, const FileEntry& entry, double fontSize)
{
    const QFont font = uiFont(qRound(fontSize * 11 / 13));
    // A column without room is empty and is skipped, while the size is drawn in any case.
    if (!columns.modified.isEmpty())
        paintLine(painter, columns.modified, FileTexts::modified(entry), font, Palette::secondary);
    if (!columns.kind.isEmpty())
        paintLine(painter, columns.kind, FileTexts::kind(entry), font, Palette::secondary);
    painter.setFont(font);
    painter.setPen(Palette::secondary);
    painter.drawText(columns.size, Qt::AlignRight | Qt::AlignVCenter, FileTexts::size(entry));
}

} // namespace

void paint(QPainter& painter, const QRect& row, const FileEntry& entry, double fontSize, State state)
{
    // A mark outweighs hovering, so the two tints do not add up.
    if (state.isMarked || state.isHovered)
        painter.fillRect(row, state.isMarked ? withOpacity(Palette::accent, 0.28) : withOpacity(Palette::white, 0.05));

    const FileColumns columns(row, fontSize);
    // The saved state confines the half opacity of hidden entries to the content; the rings below
    // keep their full strength.
    painter.save();
    painter.setOpacity(entry.isHidden() ? 0.5 : 1);
    paintSymbol(painter, columns.check, state.isMarked ? "checkmark.square.fill" : "square", 12,
                state.isMarked ? Palette::accent : Palette::secondary);
    paintIcon(painter, columns.icon, FileIcon::style(entry));
    if (entry.kind == FileEntry::Kind::symlink)
        paintLinkBadge(painter, columns.icon);
    paintName(painter, textArea(columns), entry, fontSize);
    paintDetails(painter, columns, entry, fontSize);
    painter.restore();

    // In the inactive pane the cursor stays visible but fainter.
    if (state.hasCursor)
        strokeRounded(painter, row, ringRadius, withOpacity(Palette::accent, state.isInActivePane ? 0.9 : 0.35));
    // Drawn last and thicker, so it covers the cursor ring on the same row.
    if (state.isDropTarget)
        strokeRounded(painter, row, ringRadius, Palette::accent, 2);
}

void paintParent(QPainter& painter, const QRect& row, double fontSize)
{
    // The same columns as in paint() keep this icon in line with those of the entries.
    const FileColumns columns(row, fontSize);
    paintIcon(painter, columns.icon, FileIcon::folder());
    paintLine(painter, textArea(columns), "..", uiFont(FontSize::callout), Palette::text);
}

} // namespace qm::FileRow
