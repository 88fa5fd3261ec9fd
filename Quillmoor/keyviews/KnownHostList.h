#pragma once

#include "Quillmoor/store/Records.h"

#include <QStringList>

namespace qm {

/// The trusted host keys as the Known Hosts screen lists them.
class KnownHostList {
public:
    struct Row {
        KnownHost entry;
        /// The saved hosts that have this entry's pattern.
        QStringList hostNames;
        bool isConflicting = false;
    };

    KnownHostList() = default;
    KnownHostList(const QList<KnownHost>& entries, const QList<Host>& hosts);

    bool isEmpty() const { return m_rows.isEmpty(); }
    /// The patterns whose keys contradict each other, sorted.
    const QStringList& conflicted() const { return m_conflicted; }

    /// The rows whose pattern, fingerprint or host names hold the text, by pattern.
    QList<Row> matching(const QString& searchText) const;

private:
    QList<Row> m_rows;
    QStringList m_conflicted;
};

} // namespace qm
