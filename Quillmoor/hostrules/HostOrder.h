#pragma once

#include "Quillmoor/store/Records.h"

#include <vector>

namespace qm {

class ModelContext;

/// Hosts with a position come first, in its order; the rest, and equal positions, go by name in natural order.
/// Names that this order cannot tell apart, such as "web" and "Web", go by their stored text, and equal ones keep
/// their order.
QList<Host> sortHosts(const QList<Host>& hosts);
/// The same order, as the places of the hosts in the list, for a list too long to copy.
std::vector<qsizetype> hostOrder(const QList<Host>& hosts);

/// Puts the host into the group (or among those without one), before the anchor or else at the end, and gives every
/// host there a position. Throws StoreError.
void moveHost(const QUuid& id, const std::optional<QUuid>& groupID, const std::optional<QUuid>& anchorID,
              ModelContext& context);

/// Drops the positions in the group, so that it is ordered by name. Throws StoreError.
void resetHostOrder(const std::optional<QUuid>& groupID, ModelContext& context);

} // namespace qm
