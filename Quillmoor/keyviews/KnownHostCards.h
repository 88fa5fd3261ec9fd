#pragma once

#include "Quillmoor/keyviews/KnownHostList.h"

#include <QWidget>

namespace qm {

/// A column of cards, one for each trusted host key. It paints only those in view: an imported known_hosts file may
/// bring thousands.
class KnownHostCards : public QWidget {
    Q_OBJECT

public:
    void setRows(QList<KnownHostList::Row> rows);

signals:
    void menuRequested(const qm::KnownHost& entry, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QRect cardRect(qsizetype index) const;

    QList<KnownHostList::Row> m_rows;
};

} // namespace qm
