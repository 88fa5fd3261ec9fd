#pragma once

#include "Quillmoor/ui/Identifier.h"
#include "QuillmoorSSH/files/FileEntry.h"

#include <QTableView>

namespace qm {

class FileBrowserSession;
class FileListModel;
class FilePane;
class Label;

/// The rows of a pane, with their clicks, menus, drags and drops. Cursor and marks are the pane's, not the view's.
///
/// It is a table of one column because that, unlike a list view, lays out any number of rows in no time.
class FileListView : public QTableView {
public:
    FileListView(FileBrowserSession& browser, FilePane& pane);

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Press {
        FileEntry entry;
        QPoint position;
    };

    QWidget* makeErrorBlock();
    void followFolder();
    void applyRowHeights();
    void revealCursor();
    void paintRow(QPainter& painter, const QModelIndex& index) const;
    PaintedControls controlsOf(const QModelIndex& index, const QRect& rect) const;

    const FileEntry* entryAt(const QPoint& position) const;
    bool isOnCheckBox(const QPoint& position) const;
    void drag(const FileEntry& entry);
    QByteArray dropFolderAt(const QPoint& position) const;
    void showDropAt(std::optional<QPoint> position);

    FileBrowserSession& m_browser;
    FilePane& m_pane;
    FileListModel* m_model;
    Label* m_errorText;
    QWidget* m_errorBlock;
    double m_fontSize = 0;
    QByteArray m_shownPath;
    std::optional<Press> m_press;
    std::optional<QPoint> m_pointer;
    std::optional<QPoint> m_dropPosition;
};

} // namespace qm
