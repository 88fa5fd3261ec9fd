#pragma once

#include "Quillmoor/store/Records.h"

#include <QCollatorSortKey>

#include <vector>

namespace qm {

class ModelContext;

/// Hosts with a position come first, in its order; the rest, and equal positions, go by name in natural order.
/// Names that this order cannot tell apart, such as "web" and "Web", go by their stored text, and equal ones keep
/// their order.
QList<Host> sortHosts(const QList<Host>& hosts);
/// The same order, as the places of the hosts in the list, for a list too long to copy.
std::vector<qsizetype> hostOrder(const QList<Host>& hosts);

/// The order of hostOrder() for a list that changes a few hosts at a time, as the store's does. It keeps what it
/// compares for each host, and merges the hosts that were added or changed into the order that it had.
class HostOrdering {
public:
    /// Orders the hosts anew.
    void reset(const QList<Host>& hosts);
    /// Follows the list to its new state. It is quick when a few hosts were added at the end, changed or removed, as
    /// the store does it, and right in any case.
    void update(const QList<Host>& hosts);
    /// Follows the list when only the hosts at the rows named were changed, and others added at its end, without
    /// looking at the rest: for a list of hundreds of thousands that grows a thousand at a time.
    void update(const QList<Host>& hosts, std::vector<qsizetype> changedRows);

    /// The places of the hosts in the list, in order.
    const std::vector<qsizetype>& order() const { return m_order; }

private:
    struct Place {
        QUuid id;
        qint64 position;
        /// What the key was made of, which a change of the host shows.
        QString name;
        QString shownName;
        QCollatorSortKey key;

        bool isFor(const Host& host) const;
    };
    static Place placeOf(const Host& host);
    void sortAndMerge(std::vector<qsizetype> kept, std::vector<qsizetype> added);

    /// At the places of the hosts in the list.
    std::vector<Place> m_places;
    std::vector<qsizetype> m_order;
};

/// Puts the host into the group (or among those without one), before the anchor or else at the end, and gives every
/// host there a position. Throws StoreError.
void moveHost(const QUuid& id, const std::optional<QUuid>& groupID, const std::optional<QUuid>& anchorID,
              ModelContext& context);

/// Drops the positions in the group, so that it is ordered by name. Throws StoreError.
void resetHostOrder(const std::optional<QUuid>& groupID, ModelContext& context);

} // namespace qm
