#pragma once

#include <QWidget>

namespace qm {

class FilePane;

/// The titles above a pane's columns. A click on one sorts by it.
class FileColumnHeader : public QWidget {
public:
    explicit FileColumnHeader(FilePane& pane);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void arrange();

    QWidget* m_name;
    QWidget* m_modified;
    QWidget* m_size;
    QWidget* m_kind;
};

} // namespace qm
