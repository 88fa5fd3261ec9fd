/*
 * Turns mouse, keyboard and drag input on the host list into signals, and changes neither hosts
 * nor groups itself. Buttons are painted and not widgets, so presses and releases are matched
 * against the delegate's rectangles. The selection is remembered as a host's id, since each change
 * of the store or search resets the model and with it all indexes. A drag carries the host's id as
 * text, and the drop reports where it should go.
 */
#include "Quillmoor/hosts/HostSectionsView.h"

#include "Quillmoor/hosts/HostListDelegate.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "Quillmoor/ui/DragPreview.h"
#include "Quillmoor/ui/PlainText.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>

namespace qm {

namespace {

// Empty when the text is no UUID, which turns away most drags that startDrag did not begin.
std::optional<QUuid> draggedHost(const QDropEvent& event)
{
    return parseUuid(event.mimeData()->text());
}

} // namespace

HostSectionsView::HostSectionsView(HostListModel& model) : m_model(model), m_delegate(new HostListDelegate(model, this))
{
    setModel(&model);
    setItemDelegate(m_delegate);
    setFrameShape(NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    verticalScrollBar()->setSingleStep(20);
    setEditTriggers(NoEditTriggers);
    setDragDropMode(DragDrop);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_Hover);

    identifyRows(this, [this](const QModelIndex& index, const QRect& rect) { return controlsOf(index, rect); });
    // Must come after setModel: the view clears its selection on the same signal, and slots run in
    // the order of their connection.
    connect(&model, &QAbstractItemModel::modelReset, this, &HostSectionsView::restoreSelection);
    // The model emits this after its reset, so a search ends at the top even when a selection was
    // restored. Changes of the store do not emit it.
    connect(&model, &HostListModel::searched, this, &HostSectionsView::scrollToTop);
}

// Null for headers, hints and empty space, so the callers also use it to ask whether a card is
// meant. The pointer ends at the next reset.
const Host* HostSectionsView::hostAt(const QModelIndex& index) const
{
    return index.isValid() ? m_model.line(index).host : nullptr;
}

QRect HostSectionsView::buttonRect(const QModelIndex& index) const
{
    return index.isValid() ? m_delegate->buttonRect(index, visualRect(index)) : QRect();
}

QModelIndex HostSectionsView::buttonAt(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    // A hint and an invalid index have an empty rectangle, which contains no point.
    return buttonRect(index).contains(position) ? index : QModelIndex();
}

PaintedControls HostSectionsView::controlsOf(const QModelIndex& index, const QRect& rect) const
{
    const auto& [kind, section, host] = m_model.line(index);
    const QRect content = m_delegate->contentRect(index, rect);
    const QRect button = m_delegate->buttonRect(index, rect);
    // A host shown as "web" gives "host.row.web" for its card and "host.edit.web" for its pencil.
    if (host)
        return {{"host.row." + host->displayName(), content}, {"host.edit." + host->displayName(), button}};
    if (kind == HostListModel::Line::Kind::hint)
        return {};
    if (!section->group)
        return {{"section.ohne", content}};
    return {{"section." + section->group->name, content}, {"group.menu." + section->group->name, button}};
}

void HostSectionsView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Without a newly selected row, value(0) is an invalid index, and the remembered id is
    // cleared. A reset of the model clears the selection without coming through here, which is
    // what lets restoreSelection find the id.
    const Host* host = hostAt(selected.indexes().value(0));
    m_selectedHostID = host ? std::optional(host->id) : std::nullopt;
    QListView::selectionChanged(selected, deselected);
}

void HostSectionsView::restoreSelection()
{
    m_selectedHostID = StoreDedupe::currentID<Host>(m_model.context(), m_selectedHostID);
    if (!m_selectedHostID)
        return;
    // A change in the store must not scroll the list away from where the user is looking.
    setAutoScroll(false);
    // A host hidden by the search has an invalid index and is not selected, but its id stays, so
    // that it is selected again when it reappears.
    setCurrentIndex(m_model.indexOf(*m_selectedHostID));
    setAutoScroll(true);
}

bool HostSectionsView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = buttonAt(help->pos());
    if (hostAt(index))
        QToolTip::showText(help->globalPos(), plainToolTip(Tr::tr("Bearbeiten")), viewport(), buttonRect(index));
    // Tooltip events end here even where nothing is shown, so the base class never handles one.
    return true;
}

void HostSectionsView::mousePressEvent(QMouseEvent* event)
{
    m_pressedButton = event->button() == Qt::LeftButton ? buttonAt(event->pos()) : QModelIndex();
    // Presses on headers, hints and empty space are kept from the base class and leave the
    // selection alone.
    if (hostAt(indexAt(event->pos())))
        QListView::mousePressEvent(event);
}

void HostSectionsView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    // Only a release on the button that was pressed counts: pressing one pencil and letting go
    // over the next does nothing. The exchange also forgets the press for the next release.
    const QModelIndex index = std::exchange(m_pressedButton, {});
    if (!index.isValid() || index != buttonAt(event->pos()))
        return;
    // bottomRight lies on the last pixel inside, so the 1 moves it to the true right edge, where
    // the menu's right edge is to be.
    if (const Host* host = hostAt(index))
        emit editRequested(host->id);
    else
        emit menuRequested(index, viewport()->mapToGlobal(buttonRect(index).bottomRight() + QPoint(1, 4)),
                           Qt::AlignRight);
}

// Qt sends the second press of a quick pair as a double click. Passing it on as a press lets two
// fast clicks on a button count as two.
void HostSectionsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const Host* host = hostAt(indexAt(event->pos()));
    if (host && event->button() == Qt::LeftButton && !buttonAt(event->pos()).isValid())
        emit connectRequested(host->id);
    else
        mousePressEvent(event);
}

void HostSectionsView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return QListView::keyPressEvent(event);
    // A held key repeats, and without the check it would connect again and again.
    if (const Host* host = hostAt(selectedIndexes().value(0)); host && !event->isAutoRepeat())
        emit connectRequested(host->id);
}

void HostSectionsView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // The outline of the selected row is all that shows the focus.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        setCurrentIndex(currentIndex());
}

void HostSectionsView::contextMenuEvent(QContextMenuEvent* event)
{
    const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
    // A menu called by key belongs to the current row, wherever the mouse is.
    const QModelIndex index = byKey ? currentIndex() : indexAt(event->pos());
    if (index.isValid())
        emit menuRequested(index, byKey ? viewport()->mapToGlobal(visualRect(index).center()) : event->globalPos(),
                           Qt::AlignLeft);
}

// Replaces the base version, which removes the dragged rows after a move. Here the drop asks for
// the move, and the model follows the store. The host is not used after exec, during which the
// model may be reset.
void HostSectionsView::startDrag(Qt::DropActions)
{
    const Host* host = hostAt(selectedIndexes().value(0));
    if (!host)
        return;
    auto* payload = new QMimeData;
    payload->setText(uuidString(host->id));
    auto* drag = new QDrag(this);
    drag->setMimeData(payload);
    drag->setPixmap(dragPreview("server.rack", host->displayName(), devicePixelRatio()));
    drag->exec(Qt::MoveAction);
}

void HostSectionsView::dragEnterEvent(QDragEnterEvent* event)
{
    event->setAccepted(draggedHost(*event).has_value());
}

void HostSectionsView::dragMoveEvent(QDragMoveEvent* event)
{
    // Every line takes a drop, though the model's flags allow none; the base class would go by
    // those, so it is not called and scrolling at the edges is started here.
    event->setAccepted(indexAt(event->position().toPoint()).isValid());
    if (!viewport()
             ->rect()
             .adjusted(0, autoScrollMargin(), 0, -autoScrollMargin())
             .contains(event->position().toPoint()))
        startAutoScroll();
}

void HostSectionsView::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    const auto id = draggedHost(*event);
    const QModelIndex index = indexAt(event->position().toPoint());
    event->setAccepted(id && index.isValid());
    if (!event->isAccepted())
        return;
    const auto& [kind, section, host] = m_model.line(index);
    // A card dropped on itself is reported too, with the same id as host and anchor.
    emit moveRequested(*id, section->groupID(), host ? std::optional(host->id) : std::nullopt);
}

} // namespace qm
