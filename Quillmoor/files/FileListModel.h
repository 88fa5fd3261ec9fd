#pragma once

#include <QAbstractListModel>

#include <optional>

namespace qm {

class FilePane;
struct FileEntry;

/// A pane's rows for an item view, below the row of the parent folder. While a listing error shows there are none.
class FileListModel : public QAbstractListModel {
public:
    FileListModel(const FilePane& pane, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    bool isParentRow(const QModelIndex& index) const { return index.isValid() && index.row() < m_parentRows; }
    /// Null for the parent row and beyond the rows. It is valid until the pane changes.
    const FileEntry* entry(const QModelIndex& index) const;
    QModelIndex indexOf(const std::optional<QByteArray>& path) const;

private:
    void reset();

    const FilePane& m_pane;
    int m_parentRows = 0;
    int m_entryRows = 0;
};

} // namespace qm
