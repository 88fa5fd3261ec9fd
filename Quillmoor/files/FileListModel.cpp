/*
 * Presents the pane's entries to a view, moved down by one where a parent row stands above them.
 * It copies no entries, only the two row counts, and takes these anew whenever the pane reports
 * new rows or another folder.
 */
#include "Quillmoor/files/FileListModel.h"

#include "Quillmoor/files/FilePane.h"
#include "Quillmoor/ui/PlainText.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

FileListModel::FileListModel(const FilePane& pane, QObject* parent) : QAbstractListModel(parent), m_pane(pane)
{
    connect(&pane, &FilePane::rowsChanged, this, &FileListModel::reset);
    connect(&pane, &FilePane::folderChanged, this, &FileListModel::reset);
    reset();
}

void FileListModel::reset()
{
    // The counts change only between these two calls, so a view never sees them differ without a
    // reset.
    beginResetModel();
    // The root and a pane without a path have no parent row.
    m_parentRows = m_pane.path().isEmpty() || m_pane.path() == "/" ? 0 : 1;
    m_entryRows = m_pane.listError() ? 0 : m_pane.rowCount();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : m_parentRows + m_entryRows;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    const FileEntry* shown = entry(index);
    if (role == Qt::DisplayRole)
        return shown ? shown->displayName() : "..";
    if (role == Qt::ToolTipRole && isParentRow(index))
        return plainToolTip(Tr::tr("Doppelklick: übergeordneter Ordner"));
    return {};
}

const FileEntry* FileListModel::entry(const QModelIndex& index) const
{
    // Below a parent row, view row 3 is entry 2. The parent row and an invalid index come out
    // negative and give null.
    const int row = index.row() - m_parentRows;
    return row >= 0 && row < m_entryRows ? &m_pane.entryAt(row) : nullptr;
}

QModelIndex FileListModel::indexOf(const std::optional<QByteArray>& path) const
{
    const std::optional<int> row = m_pane.rowOf(path);
    return row ? index(m_parentRows + *row) : QModelIndex();
}

} // namespace qm
