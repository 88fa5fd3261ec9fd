#pragma once

#include "Quillmoor/store/Records.h"

#include <QWidget>

class QLineEdit;
class QListView;
class QStringListModel;

namespace qm {

class FilePane;

/// The badge that stands for this machine.
void paintLocalBadge(QPainter& painter, const QRect& square);

/// Lets the user choose what a pane shows: this machine or a saved host. While it has the focus the arrows and Return
/// choose, and typing searches.
class SourcePicker : public QWidget {
public:
    explicit SourcePicker(FilePane& pane);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Delegate;

    void reload();
    /// Null for the first row, which is this machine.
    const Host* hostAt(int row) const;
    void choose(int row);
    void moveTo(int row);

    FilePane& m_pane;
    QList<Host> m_hosts;
    QLineEdit* m_search;
    QStringListModel* m_names;
    QListView* m_list;
};

} // namespace qm
