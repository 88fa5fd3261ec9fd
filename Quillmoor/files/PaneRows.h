#pragma once

#include "Quillmoor/files/FolderListing.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSet>

namespace qm {

/// The rows that a pane shows of its folder, with the cursor and the marks. Those two hold paths, so they survive
/// sorting and filtering; what they name counts only while it is shown.
class PaneRows : public QObject {
    Q_OBJECT

public:
    using SortKey = FolderListing::SortKey;

    PaneRows();

    /// Shows another folder: no marks, and the cursor on the given path or else on the first row.
    void showListing(FolderListing listing, const std::optional<QByteArray>& cursor = {});
    /// Shows the same folder anew. Cursor and marks stay where their entries do.
    void updateListing(FolderListing listing);

    int rowCount() const { return int(m_shown.size()); }
    const FileEntry& entryAt(int row) const { return m_listing.at(m_shown[row]); }
    std::optional<int> rowOf(const std::optional<QByteArray>& path) const;
    /// A copy of all rows.
    std::vector<FileEntry> entries() const;

    const QString& filter() const { return m_arrangement.filter; }
    void setFilter(const QString& filter);
    SortKey sortKey() const { return m_arrangement.sortKey; }
    bool ascending() const { return m_arrangement.ascending; }
    /// The present key turns the direction round; another one sorts ascending.
    void setSort(SortKey key);

    const std::optional<QByteArray>& cursor() const { return m_cursor; }
    std::optional<FileEntry> cursorEntry() const;
    /// A path that the folder does not hold changes nothing.
    void setCursor(const QByteArray& path);
    /// With `extend` it marks the row that it leaves and the one that it reaches.
    void moveCursor(int delta, bool extend);
    void cursorToEnd(bool end);
    /// Marks the first row that begins with what was typed within the last moments. False when there is none.
    bool typeSelect(const QString& typed);

    const QSet<QByteArray>& marked() const { return m_marked; }
    void setMarked(QSet<QByteArray> paths);
    void selectAll();
    /// Flips the mark under the cursor and moves down.
    void toggleMark();
    void toggleEntryMark(const FileEntry& entry);
    /// Shift marks a range from the last plain click; Ctrl keeps the other marks.
    void click(const FileEntry& entry, Qt::KeyboardModifiers modifiers = {});

    /// What a command acts on: the marked rows in order, or without marks the cursor row.
    std::vector<FileEntry> selection() const;
    /// What a command for one entry acts on: the cursor row, else the first of the selection.
    std::optional<FileEntry> targetEntry() const;
    /// Folders count nothing.
    quint64 selectedBytes() const;

signals:
    void rowsChanged();
    void cursorChanged();
    void marksChanged();

private:
    void arrange();
    void followHiddenSetting();
    std::optional<QByteArray> firstPath() const;
    std::optional<int> firstRowBeginning(const QString& prefix) const;
    std::vector<int> selectedRows() const;
    void placeCursor(std::optional<QByteArray> path);
    void flipMark(const QByteArray& path);

    FolderListing m_listing;
    FolderListing::Arrangement m_arrangement;
    /// The listing's index for each row, and the row, or -1, for each index.
    std::vector<int> m_shown;
    std::vector<int> m_rows;

    std::optional<QByteArray> m_cursor;
    std::optional<QByteArray> m_anchor;
    QSet<QByteArray> m_marked;
    QString m_typed;
    QDeadlineTimer m_typingPause;
};

} // namespace qm
