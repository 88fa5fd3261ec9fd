/*
 * Leads the id of a merged record to its survivor, through one map that lives as long as the
 * process, and words a merge's counts.
 */
#include "Quillmoor/store/StoreDedupe.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

namespace {

/// From each record that was merged away to its survivor.
QHash<QUuid, QUuid>& mergedIDs()
{
    static QHash<QUuid, QUuid> map;
    return map;
}

} // namespace

QString DedupeReport::description() const
{
    return Tr::tr("Keys %1, Tags %2, Gruppen %3, Hosts %4, Known Hosts %5")
        .arg(keys)
        .arg(tags)
        .arg(groups)
        .arg(hosts)
        .arg(knownHosts);
}

QUuid StoreDedupe::resolveMergedID(const QUuid& id)
{
    QSet<QUuid> visited;
    QUuid resolved = id;
    // Merges can follow each other: with a to b and b to c, a gives c. The visited ids end the
    // loop if the map leads in a circle.
    while (mergedIDs().contains(resolved) && !visited.contains(resolved)) {
        visited.insert(resolved);
        resolved = mergedIDs().value(resolved);
    }
    return resolved;
}

} // namespace qm
