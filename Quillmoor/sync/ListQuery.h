#pragma once

#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/sync/SyncMonitor.h"

namespace qm {

/// The live query of a list screen: the function runs whenever records of one of the types change, and again at each
/// new SyncMonitor::listRevision(), after which the store has been read afresh.
template <typename... Types>
void observeList(const ModelContext& context, const QObject* receiver, const std::function<void()>& refresh)
{
    context.observe<Types...>(receiver, refresh);
    QObject::connect(&SyncMonitor::shared(), &SyncMonitor::listRevisionChanged, receiver, [refresh] { refresh(); });
}

} // namespace qm
