#pragma once

#include "Quillmoor/store/Records.h"

namespace qm {

class ModelContext;

/// Hosts with a position come first, in its order; the rest, and equal positions, go by name.
bool hostPrecedes(const Host& a, const Host& b);

/// Stable: hosts that hostPrecedes cannot tell apart keep their order.
QList<Host> sortHosts(const QList<Host>& hosts);

/// Puts the host into the group (or among those without one), before the anchor or else at the end, and gives every
/// host there a position. Throws StoreError.
void moveHost(const QUuid& id, const std::optional<QUuid>& groupID, const std::optional<QUuid>& anchorID,
              ModelContext& context);

/// Drops the positions in the group, so that it is ordered by name. Throws StoreError.
void resetHostOrder(const std::optional<QUuid>& groupID, ModelContext& context);

} // namespace qm
