/*
 * Draws a tab button by hand. Measuring and painting both rely on titleStart() and
 * roomAfterTitle(), so they agree on where the title lies. New labels and selection changes are
 * stored and trigger a repaint, while hovering is not stored but asked for through underMouse()
 * whenever it matters.
 */
#include "Quillmoor/tabs/TabButton.h"

#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/ShownText.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace qm {
namespace {

constexpr int buttonHeight = 26;
constexpr int padding = 10;
constexpr int gap = 6;
constexpr int symbolSize = 12;
constexpr int dotSize = 7;
constexpr int closeSize = 18;
constexpr int widestTitle = 170;

QFont titleFont(bool selected)
{
    return uiFont(FontSize::callout, selected ? QFont::DemiBold : QFont::Normal);
}

} // namespace

TabButton::TabButton(const TabLabel& label, std::function<void()> onSelect, std::function<void()> onClose,
                     QWidget* parent)
    : QAbstractButton(parent)
{
    // Makes Qt repaint the button when the mouse enters or leaves, which the hover colours need.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, std::move(onSelect));
    // Without a callback m_close stays null, and the size and layout methods check for that.
    if (onClose) {
        m_close = new IconButton("xmark", Tr::tr("Tab schließen (⇧⌘W)"), std::move(onClose));
        m_close->setParent(this);
        m_close->setSizes(10, closeSize);
        m_close->setFocusPolicy(Qt::NoFocus);
        identify(m_close, label.identifier + ".close");
    }
    identify(this, label.identifier);
    setLabel(label);
}

void TabButton::setLabel(const TabLabel& label)
{
    m_label = label;
    // The title is kept in its shown form, so that measuring, painting and the accessible name use
    // the same text.
    m_label.title = shownText(label.title);
    setAccessibleName(m_label.title);
    setPlainToolTip(this, label.toolTip);
    update();
}

void TabButton::setSelected(bool selected)
{
    m_selected = selected;
    updateCloseButton();
    update();
}

QSize TabButton::sizeHint() const
{
    // Always measured in the heavier type, so that the tabs stay put when the selection moves.
    const int titleWidth = qCeil(QFontMetricsF(titleFont(true)).horizontalAdvance(m_label.title)) + 1;
    // With a dot, no symbol, a close button and a title 300 pixels wide, this gives 23 + 170 + 28
    // = 221: the title counts for no more than widestTitle.
    return {titleStart() + std::min(titleWidth, widestTitle) + roomAfterTitle(), buttonHeight};
}

int TabButton::titleStart() const
{
    return padding + (m_label.symbol.isEmpty() ? 0 : symbolSize + gap) + (m_label.dot ? dotSize + gap : 0);
}

int TabButton::roomAfterTitle() const
{
    return m_close ? 4 + closeSize + gap : padding;
}

void TabButton::updateCloseButton()
{
    if (!m_close)
        return;
    // The place depends on the current size, so each resize has to come through here again.
    m_close->move(width() - gap - closeSize, (height() - closeSize) / 2);
    m_close->setColor(withOpacity(Palette::text, m_selected || underMouse() ? 1 : 0.35));
}

bool TabButton::event(QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        updateCloseButton();
    return QAbstractButton::event(event);
}

void TabButton::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton reacts to Space; this adds Return and the keypad's Enter. Repeats of a held
    // key do not click here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        click();
    else
        QAbstractButton::keyPressEvent(event);
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_selected)
        fillRounded(painter, rect(), 6, withOpacity(Palette::accent, 0.28));
    else if (underMouse())
        fillRounded(painter, rect(), 6, withOpacity(Palette::white, 0.07));

    const QColor color = m_selected || underMouse() ? Palette::text : Palette::secondary;
    if (!m_label.symbol.isEmpty())
        paintSymbol(painter, QRect(padding, 0, symbolSize, height()), m_label.symbol, symbolSize, color);
    if (m_label.dot) {
        // The dot is placed backwards from the title. With a symbol before it, the title starts at
        // 10 + 18 + 13 = 41 and the dot at 41 - 6 - 7 = 28, one gap behind the symbol's end at 22.
        const QRectF dot(titleStart() - gap - dotSize, (height() - dotSize) / 2.0, dotSize, dotSize);
        fillRounded(painter, dot, dotSize / 2.0, *m_label.dot);
    }

    // When the strip has made the button narrower than its size hint, this area shrinks and the
    // title ends in an ellipsis.
    const QRect area = rect().adjusted(titleStart(), 0, -roomAfterTitle(), 0);
    painter.setFont(titleFont(m_selected));
    painter.setPen(color);
    painter.drawText(area, Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_label.title, Qt::ElideRight, area.width()));
    paintFocusRing(painter, *this, rect(), 6);
}

} // namespace qm
