#pragma once

#include "Quillmoor/hosts/HostListModel.h"
#include "Quillmoor/ui/Identifier.h"

#include <QListView>

namespace qm {

class HostListDelegate;

/// The scrolling part of the host list. It turns clicks, keys and drags into requests and changes no record itself.
class HostSectionsView : public QListView {
    Q_OBJECT

public:
    explicit HostSectionsView(HostListModel& model);

signals:
    void connectRequested(QUuid host);
    void editRequested(QUuid host);
    /// The menu of a host, or of the section that a header stands for.
    void menuRequested(const QModelIndex& index, QPoint globalPosition, Qt::Alignment edge);
    /// Without an anchor the host goes to the end of the group.
    void moveRequested(QUuid host, std::optional<QUuid> group, std::optional<QUuid> anchor);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const Host* hostAt(const QModelIndex& index) const;
    QRect buttonRect(const QModelIndex& index) const;
    /// The line whose button is at the position, if there is one.
    QModelIndex buttonAt(const QPoint& position) const;
    void restoreSelection();
    PaintedControls controlsOf(const QModelIndex& index, const QRect& rect) const;

    HostListModel& m_model;
    HostListDelegate* m_delegate;
    /// Outlasts a search that hides the host.
    std::optional<QUuid> m_selectedHostID;
    QPersistentModelIndex m_pressedButton;
};

} // namespace qm
