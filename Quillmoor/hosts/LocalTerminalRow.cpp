#include "Quillmoor/hosts/LocalTerminalRow.h"

#include "Quillmoor/hosts/HostRow.h"
#include "Quillmoor/hosts/OSIconView.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QKeyEvent>
#include <QPainter>

namespace qm {

LocalTerminalRow::LocalTerminalRow(std::function<void()> onOpen) : m_onOpen(std::move(onOpen))
{
    identify(this, "host.local");
    setAccessibleName(Tr::tr("Lokales Terminal"));
    setFixedHeight(HostRow::height);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setPlainToolTip(this, Tr::tr("Doppelklick öffnet eine lokale Shell in neuem Tab"));
    setContextMenu(this, [this](Menu& menu) { menu.addItem(Tr::tr("In neuem Tab öffnen"), m_onOpen); });
}

void LocalTerminalRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect tile = HostRow::badgeRect(rect());
    const QRect trailing = HostRow::editButtonRect(rect());
    HostRow::paintCard(painter, rect(), {.isHovered = underMouse()});
    fillRounded(painter, tile, 8, OSIconView::style(DetectedOS::linux).color);
    paintSymbol(painter, tile, "apple.terminal.fill", 16, Palette::white);
    HostRow::paintTexts(painter, rect(), trailing.left(), accessibleName(), Tr::tr("Shell auf diesem Mac"));
    paintSymbol(painter, trailing, "plus.rectangle.on.rectangle", 14, Palette::muted);
    paintFocusRing(painter, *this, rect(), 10);
}

void LocalTerminalRow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LocalTerminalRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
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
