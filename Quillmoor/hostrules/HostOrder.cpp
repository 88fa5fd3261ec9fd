#include "Quillmoor/hostrules/HostOrder.h"

#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/base/Text.h"

#include <QCollator>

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

std::vector<qsizetype> hostOrder(const QList<Host>& hosts)
{
    // Each name is collated once, which for 50,000 hosts is about twenty times fewer collations than collating the two
    // names of every comparison.
    struct Place {
        qint64 position;
        QCollatorSortKey name;
        qsizetype index;
    };
    std::vector<Place> places;
    places.reserve(hosts.size());
    for (qsizetype index = 0; index < hosts.size(); ++index) {
        const Host& host = hosts.at(index);
        places.push_back({position(host), naturalOrder().sortKey(host.displayName()), index});
    }
    std::ranges::stable_sort(places, [&hosts](const Place& a, const Place& b) {
        if (a.position != b.position)
            return a.position < b.position;
        const int byName = a.name.compare(b.name);
        return byName != 0 ? byName < 0 : hosts.at(a.index).name < hosts.at(b.index).name;
    });

    std::vector<qsizetype> order;
    order.reserve(places.size());
    for (const Place& place : places)
        order.push_back(place.index);
    return order;
}

QList<Host> sortHosts(const QList<Host>& hosts)
{
    QList<Host> sorted;
    sorted.reserve(hosts.size());
    for (const qsizetype index : hostOrder(hosts))
        sorted.append(hosts.at(index));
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
