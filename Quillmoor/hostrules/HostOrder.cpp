#include "Quillmoor/hostrules/HostOrder.h"

#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/base/Text.h"

#include <algorithm>
#include <limits>

namespace qm {

namespace {

qint64 position(const Host& host)
{
    return host.sortIndex > 0 ? host.sortIndex : std::numeric_limits<qint64>::max();
}

QList<Host> hostsIn(const std::optional<QUuid>& groupID, const ModelContext& context)
{
    QList<Host> hosts = context.all<Host>();
    hosts.removeIf([&](const Host& host) { return host.groupID != groupID; });
    return hosts;
}

} // namespace

bool hostPrecedes(const Host& a, const Host& b)
{
    if (position(a) != position(b))
        return position(a) < position(b);
    return naturalOrder().compare(a.displayName(), b.displayName()) < 0;
}

QList<Host> sortHosts(const QList<Host>& hosts)
{
    // Records are large to move, so their addresses are sorted.
    std::vector<const Host*> order;
    for (const Host& host : hosts)
        order.push_back(&host);
    std::ranges::stable_sort(order, [](const Host* a, const Host* b) { return hostPrecedes(*a, *b); });

    QList<Host> sorted;
    sorted.reserve(hosts.size());
    for (const Host* host : order)
        sorted.append(*host);
    return sorted;
}

void moveHost(const QUuid& id, const std::optional<QUuid>& groupID, const std::optional<QUuid>& anchorID,
              ModelContext& context)
{
    context.transaction([&] {
        auto moved = context.get<Host>(id);
        if (!moved || anchorID == id)
            return;
        moved->groupID = groupID;
        moved->updatedAt = Date::now();

        QList<Host> section = sortHosts(hostsIn(groupID, context));
        section.removeIf([&](const Host& host) { return host.id == id; });
        section.insert(std::ranges::find_if(section, [&](const Host& host) { return host.id == anchorID; }), *moved);
        for (qint64 place = 1; Host & host : section) {
            host.sortIndex = place++;
            context.insert(host);
        }
    });
}

void resetHostOrder(const std::optional<QUuid>& groupID, ModelContext& context)
{
    context.transaction([&] {
        for (const Host& member : hostsIn(groupID, context))
            context.update<Host>(member.id, [](Host& host) { host.sortIndex = 0; });
    });
}

} // namespace qm
