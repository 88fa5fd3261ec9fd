/*
 * Draws a card in the look of the host rows and calls one stored callback whenever the user asks
 * for a local shell. Left presses and double clicks both run through one click counter, while
 * Return, Enter and the context menu call the callback directly. The rectangles come from HostRow,
 * so the badge and texts line up with those of the hosts.
 */
#include "Quillmoor/hosts/LocalTerminalRow.h"

#include "Quillmoor/hostwidgets/HostRow.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace qm {

namespace {

constexpr QColor tileColor{0x3C, 0x42, 0x50};

} // namespace

LocalTerminalRow::LocalTerminalRow(std::function<void()> onOpen) : m_onOpen(std::move(onOpen))
{
    identify(this, "host.local");
    setAccessibleName(Tr::tr("Lokales Terminal"));
    setFixedHeight(HostRow::height);
    // Makes Qt repaint when the mouse enters or leaves, which paintEvent needs because it reads
    // underMouse() only while it paints.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setPlainToolTip(this, Tr::tr("Doppelklick öffnet eine lokale Shell in neuem Tab"));
    setContextMenu(this, [this](Menu& menu) { menu.addItem(Tr::tr("In neuem Tab öffnen"), m_onOpen); });
}

void LocalTerminalRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect tile = HostRow::badgeRect(rect());
    // The symbol at the end takes the place of a host's edit button, and the texts stop at its
    // left edge.
    const QRect trailing = HostRow::editButtonRect(rect());
    HostRow::paintCard(painter, rect(), {.isHovered = underMouse()});
    fillRounded(painter, tile, 8, tileColor);
    paintSymbol(painter, tile, "apple.terminal.fill", 16, Palette::white);
    HostRow::paintTexts(painter, rect(), trailing.left(), accessibleName(), Tr::tr("Shell auf diesem Mac"),
                        Palette::muted);
    paintSymbol(painter, trailing, "plus.rectangle.on.rectangle", 14, Palette::muted);
    paintFocusRing(painter, *this, rect(), 10);
}

void LocalTerminalRow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    countClick(*event);
}

void LocalTerminalRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    countClick(*event);
}

// Each click is measured against the one before it, not against the first. With an interval of 400
// ms, clicks at 1000, 1300 and 1600 count 1, 2 and 3 and open a shell at 1300 and at 1600; one at
// 2100 starts again at 1.
void LocalTerminalRow::countClick(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return;
    // The second click of a series arrives as a double click, a third one as a press again.
    const bool continues =
        m_clicks > 0 && event.timestamp() - m_lastClickAt <= quint64(QApplication::doubleClickInterval());
    m_clicks = continues ? m_clicks + 1 : 1;
    m_lastClickAt = event.timestamp();
    if (m_clicks >= 2)
        m_onOpen();
}

void LocalTerminalRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_onOpen();
    else
        QWidget::keyPressEvent(event);
}

} // namespace qm
