/*
 * Paints a host's row: card, system badge, chips, two lines of text and edit button. Every
 * position is worked out from the card's rectangle, and nothing is kept between calls. The chips
 * have to be painted before the texts, because their left edge decides where the texts end.
 */
#include "Quillmoor/hostwidgets/HostRow.h"

#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/hostwidgets/OSIconView.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/ui/Badge.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QPainter>

namespace qm::HostRow {

namespace {

constexpr int inset = 10;
constexpr int radius = 10;
constexpr int badgeSide = 36;
constexpr int buttonSide = 24;
constexpr int shownTags = 3;
constexpr int chipSpacing = 4;

/// A rectangle of the given size that begins at `left`, in the vertical middle of the card.
QRect centred(const QRect& card, int left, const QSize& size)
{
    // A badge of 36 in a card 50 high begins 7 below the card's top.
    return {{left, card.top() + (card.height() - size.height()) / 2}, size};
}

/// Paints from right to left and gives the left edge of the chips.
int paintChips(QPainter& painter, const QRect& card, const Host& host, const ModelContext& context)
{
    // Begins one chipSpacing too far right, because paintChip takes that much off before each
    // chip, the first included. In a card from 0 to 300 the button begins at 266 and this gives
    // 260; a chip 40 wide then covers 216 to 256, which leaves the full spacing of 10 before the
    // button.
    int left = editButtonRect(card).left() - spacing + chipSpacing;
    const auto paintChip = [&](const QString& text, const QColor& color) {
        // Long tags must leave room for the name.
        const QSize size = badgeSize(text).boundedTo({card.width() / 6, card.height()});
        left -= chipSpacing + size.width();
        paintBadge(painter, centred(card, left, size), text, color);
    };
    if (host.legacyAlgorithms)
        paintChip(Tr::tr("Legacy"), Palette::orange);
    // Runs backwards because painting goes from right to left, so the first tag ends up leftmost.
    // With five tags, i takes the values 2, 1 and 0. An id without a stored tag paints nothing but
    // still uses up one of the three places.
    for (qsizetype i = std::min<qsizetype>(host.tagIDs.size(), shownTags); i-- > 0;) {
        if (const auto tag = context.get<Tag>(host.tagIDs[i]))
            paintChip(tag->name, Palette::secondary);
    }
    return left;
}

void paintEditButton(QPainter& painter, const QRect& button, bool isHovered)
{
    // Applies to the fill as well as to the symbol: without hover the fill gets 0.04 * 0.45 =
    // 0.018, with hover the full 0.12.
    const double opacity = isHovered ? 1 : 0.45;
    fillRounded(painter, button, buttonSide / 2.0, withOpacity(Palette::white, (isHovered ? 0.12 : 0.04) * opacity));
    paintSymbol(painter, button, "pencil", 12, withOpacity(Palette::secondary, opacity));
}

} // namespace

QRect badgeRect(const QRect& card)
{
    return centred(card, card.left() + inset, {badgeSide, badgeSide});
}

QRect editButtonRect(const QRect& card)
{
    // Adds the width to the left edge because QRect::right() is one less than that sum.
    return centred(card, card.left() + card.width() - inset - buttonSide, {buttonSide, buttonSide});
}

// Hover changes only the fill and selection only the outline, so a row can show both at once.
void paintCard(QPainter& painter, const QRect& card, State state)
{
    fillRounded(painter, card, radius, state.isHovered ? Palette::cardHover : Palette::card);
    if (state.isSelected)
        strokeRounded(painter, card, radius, Palette::accent, 1.5);
    else
        strokeRounded(painter, card, radius, Palette::border);
}

void paintTexts(QPainter& painter, const QRect& card, int right, const QString& title, const QString& subtitle,
                const QColor& subtitleColor, int afterBadge)
{
    constexpr int gap = 2;
    const QFont titleFont = uiFont(FontSize::body, QFont::DemiBold);
    const QFont subtitleFont = uiFont(FontSize::caption);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int subtitleHeight = QFontMetrics(subtitleFont).height();
    const int left = card.left() + inset + badgeSide + afterBadge;

    // The two lines are centred as one block. With heights of 17 and 14 the block is 33 high; the
    // title keeps the upper 17 and the subtitle begins 19 below the block's top.
    const QRect block = centred(card, left, {right - left, titleHeight + gap + subtitleHeight});
    paintLine(painter, block.adjusted(0, 0, 0, -subtitleHeight - gap), title, titleFont, Palette::text);
    paintLine(painter, block.adjusted(0, titleHeight + gap, 0, 0), subtitle, subtitleFont, subtitleColor);
}

void paint(QPainter& painter, const QRect& card, const Host& host, const ModelContext& context, State state)
{
    paintCard(painter, card, state);
    // A raw value that names no system counts as unknown, so the row has a badge in any case.
    const DetectedOS system = detectedOSFromRaw(host.detectedOSRaw).value_or(DetectedOS::unknown);
    OSIconView::paint(painter, badgeRect(card), system, host.colorHex);
    const int chipsLeft = paintChips(painter, card, host, context);
    paintTexts(painter, card, chipsLeft - spacing, host.displayName(), connectionSubtitle(host, context));
    paintEditButton(painter, editButtonRect(card), state.isHovered);
}

} // namespace qm::HostRow
