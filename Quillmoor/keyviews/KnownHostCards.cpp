/*
 * Paints the trusted host keys as a column of cards of equal height and reports which card a
 * context menu was asked for. A card's place follows from its row's index alone: setRows only has
 * to set the widget's height, and painting and hit testing divide a y position by cardPitch to get
 * back to the row. paintCard splits a card into symbol, key and origin columns, and Lines stacks
 * the text of the last two.
 */
#include "Quillmoor/keyviews/KnownHostCards.h"

#include "Quillmoor/ui/Badge.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/ShownText.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/openssh/KnownHostRecord.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QPainter>

namespace qm {
namespace {

using Row = KnownHostList::Row;

constexpr int cardHeight = 76;
constexpr int cardSpacing = 8;
constexpr int cardPitch = cardHeight + cardSpacing;
constexpr int padding = 12;
constexpr int radius = 10;
constexpr int symbolSize = 18;
constexpr int lineHeight = 18;
constexpr int originWidth = 120;

/// Hands out the lines of a block that is centred in a card's height.
class Lines {
public:
    // The count must match the lines taken later, or the block sits off centre. In a card 76 high,
    // three lines of 18 start at (76 - 54) / 2 = 11 and two start at 20.
    Lines(QPainter& painter, const QRect& area, int count, Qt::Alignment alignment)
        : m_painter(painter),
          m_line(area.left(), area.top() + (area.height() - count * lineHeight) / 2, area.width(), lineHeight),
          m_alignment(alignment | Qt::AlignVCenter)
    {
    }

    QRect take() { return std::exchange(m_line, m_line.translated(0, lineHeight)); }

    void write(const QString& text, const QFont& font, const QColor& color = Palette::secondary)
    {
        // The font has to be set first, because fontMetrics() below measures with it to elide the
        // text.
        m_painter.setFont(font);
        m_painter.setPen(color);
        m_painter.drawText(take(), int(m_alignment) | Qt::TextSingleLine,
                           m_painter.fontMetrics().elidedText(shownText(text), Qt::ElideRight, m_line.width()));
    }

private:
    QPainter& m_painter;
    QRect m_line;
    Qt::Alignment m_alignment;
};

void paintKey(QPainter& painter, const QRect& area, const Row& row)
{
    Lines lines(painter, area, row.hostNames.isEmpty() ? 2 : 3, Qt::AlignLeft);
    lines.write(row.entry.hostPattern, monoFont(FontSize::body, QFont::DemiBold), Palette::text);
    if (!row.hostNames.isEmpty())
        lines.write(row.hostNames.join(", "), uiFont(FontSize::caption));
    lines.write(row.entry.keyType + " · " + row.entry.fingerprint, monoFont(FontSize::caption));
}

void paintOrigin(QPainter& painter, const QRect& area, const Row& row)
{
    const KnownHost& entry = row.entry;
    Lines lines(painter, area, entry.deviceName.isEmpty() ? 2 : 3, Qt::AlignRight);

    const QString source = entry.source == KnownHostRecord::importSource ? Tr::tr("Import") : Tr::tr("TOFU");
    QRect badge({}, badgeSize(source));
    badge.moveTopRight(lines.take().topRight());
    paintBadge(painter, badge, source);

    // The time helps to tell which of two contradicting keys is the wrong one.
    const QString format = row.isConflicting ? "dd.MM.yyyy, HH:mm" : "dd.MM.yyyy";
    lines.write(germanLocale().toString(entry.addedAt.toDateTime(), format), uiFont(FontSize::caption2));
    // An empty name was left out of the count and draws nothing, so the two lines above stay
    // centred.
    lines.write(entry.deviceName, uiFont(FontSize::caption2));
}

void paintCard(QPainter& painter, const QRect& card, const Row& row)
{
    fillRounded(painter, card, radius, Palette::card);
    if (row.isConflicting)
        strokeRounded(painter, card, radius, withOpacity(Palette::red, 0.7));

    const QRect inner = card.adjusted(padding, 0, -padding, 0);
    paintSymbol(painter, QRect(inner.topLeft(), QSize(symbolSize, inner.height())),
                row.isConflicting ? "exclamationmark.octagon.fill" : "checkmark.shield.fill", symbolSize,
                row.isConflicting ? Palette::red : Palette::green);
    // The key gets what the other columns leave. In a card 600 wide, inner is 576 and the key's
    // area is 576 - 30 - 132 = 414.
    paintKey(painter, inner.adjusted(symbolSize + padding, 0, -originWidth - padding, 0), row);
    paintOrigin(painter, inner.adjusted(inner.width() - originWidth, 0, 0, 0), row);
}

} // namespace

void KnownHostCards::setRows(QList<KnownHostList::Row> rows)
{
    m_rows = std::move(rows);
    // No gap follows the last card: three rows need 3 * 84 - 8 = 244. Without rows the result is
    // -8, which the clamp turns into 0.
    setFixedHeight(int(std::clamp<qsizetype>(m_rows.size() * cardPitch - cardSpacing, 0, QWIDGETSIZE_MAX)));
    // New rows of the same number leave the height as it was, so the repaint is asked for
    // explicitly.
    update();
}

QRect KnownHostCards::cardRect(qsizetype index) const
{
    return {0, int(index) * cardPitch, width(), cardHeight};
}

void KnownHostCards::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The end is exclusive: a rectangle from y 100 to 300 paints the cards 1 to 3.
    const qsizetype end = std::min<qsizetype>(event->rect().bottom() / cardPitch + 1, m_rows.size());
    for (qsizetype index = event->rect().top() / cardPitch; index < end; ++index)
        paintCard(painter, cardRect(index), m_rows.at(index));
}

void KnownHostCards::contextMenuEvent(QContextMenuEvent* event)
{
    const qsizetype index = event->y() / cardPitch;
    // The gap below a card yields that card's index too: y 80 gives 0, though card 0 ends at 75.
    // Testing the rectangle rules that out.
    if (index >= 0 && index < m_rows.size() && cardRect(index).contains(event->pos()))
        emit menuRequested(m_rows.at(index).entry, event->globalPos());
}

} // namespace qm
