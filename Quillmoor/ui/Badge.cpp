#include "Quillmoor/ui/Badge.h"

#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/ShownText.h"

#include <QPainter>

namespace qm {

namespace {

constexpr QMargins padding(7, 2, 7, 2);

QFont badgeFont()
{
    return uiFont(FontSize::caption2, QFont::Medium);
}

} // namespace

Badge::Badge(const QString& text, const QColor& color) : Label(text, badgeFont(), color)
{
    setContentsMargins(padding);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Badge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBadge(painter, rect(), text(), palette().color(QPalette::WindowText));
}

QSize badgeSize(const QString& text)
{
    const QFontMetrics metrics(badgeFont());
    return QSize(metrics.horizontalAdvance(shownText(text)) + 1, metrics.height()).grownBy(padding);
}

void paintBadge(QPainter& painter, const QRect& rect, const QString& text, const QColor& color)
{
    const QColor fill = color == Palette::secondary ? withOpacity(Palette::white, 0.08) : withOpacity(color, 0.25);
    fillRounded(painter, rect, rect.height() / 2.0, fill);
    painter.save();
    painter.setFont(badgeFont());
    painter.setPen(color);
    const int room = rect.marginsRemoved(padding).width() + 1;
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(shownText(text), Qt::ElideRight, room));
    painter.restore();
}

} // namespace qm
