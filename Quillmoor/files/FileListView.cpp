/*
 * Draws a pane's rows itself and turns mouse, menu and drag events into calls on the pane, the
 * browser and FileDrag. QTableView supplies only geometry and scrolling; its selection, headers
 * and key handling are switched off or bypassed. Marks, cursor and active side are read from the
 * pane and browser at each painting, so their signals need only cause a repaint. A model reset
 * leads to followFolder, which sets row heights, scroll position and the error block anew. A left
 * press is remembered and becomes either a drag, once the pointer has moved far enough, or a click
 * on release.
 */
#include "Quillmoor/files/FileListView.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/files/FileColumns.h"
#include "Quillmoor/files/FileDrag.h"
#include "Quillmoor/files/FileListModel.h"
#include "Quillmoor/files/FileMenus.h"
#include "Quillmoor/files/FileRow.h"
#include "Quillmoor/files/FileTexts.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/DragPreview.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/RemotePath.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace qm {

// The order of the members matters: makeErrorBlock uses m_errorText, which is therefore declared
// and built before m_errorBlock.
FileListView::FileListView(FileBrowserSession& browser, FilePane& pane)
    : m_browser(browser),
      m_pane(pane),
      m_model(new FileListModel(pane, this)),
      m_errorText(paragraph({}, uiFont(FontSize::callout), Palette::secondary)),
      m_errorBlock(makeErrorBlock())
{
    identify(this, paneIdentifier(pane.side(), "list"));
    setModel(m_model);
    setFrameShape(NoFrame);
    setShowGrid(false);
    setSelectionMode(NoSelection);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setAcceptDrops(true);
    // Without tracking, moves would arrive only while a button is down, and no row could light up
    // under the pointer.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(false);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    // The style's own minimum could otherwise keep rows too tall for small type.
    verticalHeader()->setMinimumSectionSize(1);
    identifyRows(this, [this](const QModelIndex& index, const QRect& rect) { return controlsOf(index, rect); });

    const auto repaint = [this] { viewport()->update(); };
    connect(&pane, &FilePane::marksChanged, this, repaint);
    connect(&browser, &FileBrowserSession::activeSideChanged, this, repaint);
    // The drop frame and the highlighted row belong to places in the viewport, not to the content,
    // so scrolling has to redraw everything.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(&pane, &FilePane::cursorChanged, this, &FileListView::revealCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &FileListView::followFolder);
    settings::filesFontSize.observe(this, [this] { applyRowHeights(); });
    // The model filled itself in its constructor, before the connection above existed, so the
    // first state is taken over by hand.
    followFolder();
}

QWidget* FileListView::makeErrorBlock()
{
    m_errorText->setAlignment(Qt::AlignCenter);
    auto* symbol = new SymbolView("exclamationmark.triangle", 20);
    auto* retry = new Button(Tr::tr("Erneut versuchen"), [this] { m_pane.refresh(); });
    QWidget* block = boxed(padded(
        24, vbox(8, {aligned(symbol, Qt::AlignHCenter), m_errorText, aligned(retry, Qt::AlignHCenter), Stretch()})));
    // As a child of the viewport the block lies over the empty area where the entries would be.
    block->setParent(viewport());
    return block;
}

void FileListView::followFolder()
{
    applyRowHeights();
    // Listing the same folder again keeps the scroll position; only another path starts at the
    // top.
    if (std::exchange(m_shownPath, m_pane.path()) != m_pane.path())
        scrollToTop();
    m_errorText->setText(m_pane.listError().value_or(QString()));
    m_errorBlock->setVisible(m_pane.listError().has_value());
}

void FileListView::applyRowHeights()
{
    m_fontSize = settings::filesFontSize.get();
    const int height = FileColumns::rowHeight(m_fontSize);
    // This runs at every resize too, so the default size is touched only when it really changes.
    if (height != verticalHeader()->defaultSectionSize())
        verticalHeader()->setDefaultSectionSize(height);
    // Has to follow the default size, from which the parent row deviates. Where there is no parent
    // row, row 0 is an entry and gets the normal height.
    setRowHeight(0, m_model->isParentRow(m_model->index(0)) ? FileRow::parentHeight : height);
    updateGeometries();
    // Starts below the parent row, which stays visible and clickable during a listing error.
    m_errorBlock->setGeometry(viewport()->rect().adjusted(0, FileRow::parentHeight, 0, 0));
    viewport()->update();
}

void FileListView::revealCursor()
{
    // For the first entry the view goes all the way up, so that the parent row shows as well. A
    // cursor without a row gives an invalid index, and scrollTo then does nothing.
    if (m_pane.rowOf(m_pane.cursor()) == 0)
        scrollToTop();
    else
        scrollTo(m_model->indexOf(m_pane.cursor()));
    viewport()->update();
}

void FileListView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyRowHeights();
}

bool FileListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        // No move event reports that the pointer has left, so the last row would stay highlighted.
        m_pointer.reset();
        viewport()->update();
    }
    return QTableView::viewportEvent(event);
}

void FileListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    // Only rows touching the exposed area are painted. rowAt gives -1 where no row lies, and the
    // loop then does not start.
    for (int row = rowAt(area.top()); row >= 0 && row < m_model->rowCount(); ++row) {
        if (rowViewportPosition(row) > area.bottom())
            break;
        paintRow(painter, m_model->index(row));
    }
    // The frame follows the whole viewport, not just the exposed area, or a partial repaint would
    // draw it in the wrong place.
    if (m_dropPosition)
        strokeRounded(painter, viewport()->rect(), 6, withOpacity(Palette::accent, 0.6), 1.5);
}

void FileListView::paintRow(QPainter& painter, const QModelIndex& index) const
{
    const QRect rect = visualRect(index);
    const FileEntry* entry = m_model->entry(index);
    if (!entry)
        return FileRow::paintParent(painter, rect, m_fontSize);
    const auto isUnder = [&](const std::optional<QPoint>& point) { return point && rect.contains(*point); };
    // Only directories light up as drop targets; over a file the frame alone shows that the drop
    // goes to the pane's folder, in line with dropFolderAt.
    FileRow::paint(painter, rect, *entry, m_fontSize,
                   {.isMarked = m_pane.marked().contains(entry->path),
                    .isHovered = isUnder(m_pointer),
                    .hasCursor = m_pane.cursor() == entry->path,
                    .isInActivePane = m_browser.activeSide() == m_pane.side(),
                    .isDropTarget = isUnder(m_dropPosition) && entry->isDirectoryLike()});
}

PaintedControls FileListView::controlsOf(const QModelIndex& index, const QRect& rect) const
{
    const FileEntry* entry = m_model->entry(index);
    if (!entry)
        return {{paneIdentifier(m_pane.side(), "row.."), rect}};
    // Uses the same division as the header and rows, so the kind's rectangle is empty in a narrow
    // pane.
    const FileColumns columns(rect, m_fontSize);
    const auto part = [&](const char* kind) { return paneIdentifier(m_pane.side(), kind + entry->displayName()); };
    return {{part("row."), rect},
            {part("check."), columns.check},
            {part("icon."), columns.icon},
            {part("kind."), columns.kind}};
}

/// The keys of a file tab are handled for the window as a whole.
void FileListView::keyPressEvent(QKeyEvent* event)
{
    // An ignored key event travels on to the parent widget; QTableView would use up the arrow keys
    // itself.
    event->ignore();
}

void FileListView::contextMenuEvent(QContextMenuEvent* event)
{
    // Opened by key, the menu belongs to the cursor's row, wherever the pointer is. The parent row
    // and the empty area have no entry and get the folder's menu.
    const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
    const QModelIndex index = byKey ? m_model->indexOf(m_pane.cursor()) : indexAt(event->pos());
    auto* menu = new Menu(this);
    if (const FileEntry* entry = m_model->entry(index))
        FileMenus::fillRow(*menu, m_browser, m_pane.side(), *entry);
    else
        FileMenus::fillFolder(*menu, m_browser, m_pane.side());
    menu->popUpOnce(byKey ? viewport()->mapToGlobal(visualRect(index).center()) : event->globalPos());
}

const FileEntry* FileListView::entryAt(const QPoint& position) const
{
    return m_model->entry(indexAt(position));
}

bool FileListView::isOnCheckBox(const QPoint& position) const
{
    // Only x matters, so the viewport can stand in for a row. The strip left of the box counts
    // too: with an inset of 8 and a width of 24, x from 0 to 31 hits it.
    return entryAt(position) && position.x() <= FileColumns(viewport()->rect(), m_fontSize).check.right();
}

void FileListView::mousePressEvent(QMouseEvent* event)
{
    const FileEntry* entry = event->button() == Qt::LeftButton ? entryAt(event->pos()) : nullptr;
    // The entry is copied, because the pane may list its folder again before the release and the
    // pointer would then dangle. Another button, or a press beside the entries, forgets the
    // earlier press.
    m_press = entry ? std::optional(Press{*entry, event->pos()}) : std::nullopt;
}

void FileListView::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<QPoint> before = std::exchange(m_pointer, event->pos());
    // Moving within one row changes nothing visible, so it costs no repaint.
    if (!before || rowAt(before->y()) != rowAt(m_pointer->y()))
        viewport()->update();
    // The press is cleared before the drag starts, as the drag runs an event loop of its own and
    // no release may count as a click afterwards. The exchanged value lives until drag() returns,
    // so the reference to its entry holds.
    if (m_press && event->buttons() & Qt::LeftButton &&
        (event->pos() - m_press->position).manhattanLength() >= QApplication::startDragDistance())
        drag(std::exchange(m_press, std::nullopt)->entry);
}

/// A click counts on release, so that a drag can start from a row without changing the marks.
void FileListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The place of the press decides, not that of the release. If the entry has vanished from the
    // pane meanwhile, nothing happens.
    const std::optional<Press> press = std::exchange(m_press, std::nullopt);
    if (!press || !m_pane.rowOf(press->entry.path))
        return;
    if (isOnCheckBox(press->position))
        m_pane.toggleEntryMark(press->entry);
    else
        m_pane.click(press->entry, event->modifiers());
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press. On the check box it is treated as a
    // press, so two quick clicks toggle twice. Elsewhere nothing is remembered, and the release
    // that follows has no effect.
    if (event->button() != Qt::LeftButton || isOnCheckBox(event->pos()))
        mousePressEvent(event);
    else if (const FileEntry* entry = entryAt(event->pos()))
        m_pane.open(*entry);
    else if (m_model->isParentRow(indexAt(event->pos())))
        m_pane.goUp();
}

void FileListView::drag(const FileEntry& entry)
{
    // The same rule as in makePayload, so the preview's count matches the rows carried.
    const qsizetype count = m_pane.marked().contains(entry.path) ? std::ssize(m_pane.selection()) : 1;
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release().
    drag->setMimeData(FileDrag::makeMimeData(FileDrag::makePayload(m_browser, m_pane, entry)).release());
    drag->setPixmap(dragPreview(entry.isDirectoryLike() ? "folder.fill" : "doc.fill",
                                count > 1 ? FileTexts::objectCount(count) : entry.displayName(), devicePixelRatioF()));
    // A negative hot spot puts the preview 12 pixels to the right of and below the pointer,
    // leaving the target row in view.
    drag->setHotSpot({-12, -12});
    m_pointer.reset();
    // Only as a copy: no other program may take a file away. A move between the panes is the drop's own doing.
    drag->exec(Qt::CopyAction);
    // exec() returns once the drag is over, dropped or cancelled; from then on its token starts no
    // transfer.
    FileDrag::endDrag();
}

QByteArray FileListView::dropFolderAt(const QPoint& position) const
{
    // In /srv/www, a drop on the parent row goes to /srv, on the folder logs to /srv/www/logs, and
    // on a file or the empty area to /srv/www itself.
    if (m_model->isParentRow(indexAt(position)))
        return RemotePath::parent(m_pane.path());
    const FileEntry* entry = entryAt(position);
    return entry && entry->isDirectoryLike() ? entry->path : m_pane.path();
}

void FileListView::showDropAt(std::optional<QPoint> position)
{
    m_dropPosition = position;
    viewport()->update();
}

void FileListView::dragEnterEvent(QDragEnterEvent* event)
{
    // The entry has to be accepted for move events to follow, and the same conditions hold for
    // both.
    dragMoveEvent(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    // The action is read back after being set, so a drag for which it does not come out as a copy
    // is refused.
    event->setAccepted(FileDrag::canDrop(*event->mimeData()) && event->dropAction() == Qt::CopyAction);
    if (event->isAccepted())
        showDropAt(event->position().toPoint());
}

void FileListView::dragLeaveEvent(QDragLeaveEvent*)
{
    showDropAt(std::nullopt);
}

void FileListView::dropEvent(QDropEvent* event)
{
    // No leave event follows a drop, so the frame is taken away here.
    showDropAt(std::nullopt);
    // Told of a move, the source would delete its files while they are still being read.
    event->setDropAction(Qt::CopyAction);
    // Shift turns the transfer into a move, which is carried out by the browser, while the source
    // is still told of a copy.
    event->setAccepted(FileDrag::handleDrop(*event->mimeData(), m_browser, m_pane.side(),
                                            dropFolderAt(event->position().toPoint()),
                                            event->modifiers() & Qt::ShiftModifier));
}

} // namespace qm
