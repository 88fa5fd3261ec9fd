#pragma once

#include "QuillmoorSSH/openssh/KnownHostRecord.h"

#include <QList>
#include <QMap>
#include <QSet>

/// Finds hosts for which different devices have confirmed different keys.
namespace qm::KnownHostConsistency {

using Groups = QMap<QString, QList<KnownHostRecord>>;

/// The records of each pattern, in their given order.
Groups groupByPattern(const QList<KnownHostRecord>& records);

/// Whether the records of one pattern contradict each other. An import may bring one key of each type; a key that
/// was only ever confirmed at a prompt must be the host's only one.
bool isConflicted(const QList<KnownHostRecord>& records);

Groups conflictingGroups(const Groups& groups);
QSet<QString> conflictedPatterns(const QList<KnownHostRecord>& records);

} // namespace qm::KnownHostConsistency
