#include "Quillmoor/hostrules/HostOrder.h"

#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/ui/ShownText.h"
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

/// Mostly the very same text, shared with the store, whose characters need not be read then.
bool isSameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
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
    HostOrdering ordering;
    ordering.reset(hosts);
    return ordering.order();
}

HostOrdering::Place HostOrdering::placeOf(const Host& host)
{
    // Each name is collated once, which for 50,000 hosts is about twenty times fewer collations than collating the two
    // names of every comparison.
    return {host.id, position(host), host.name, host.displayName(),
            naturalOrder().sortKey(shownText(host.displayName()))};
}

bool HostOrdering::Place::isFor(const Host& host) const
{
    return id == host.id && position == qm::position(host) && isSameText(name, host.name) &&
           isSameText(shownName, host.displayName());
}

void HostOrdering::reset(const QList<Host>& hosts)
{
    m_places.clear();
    m_places.reserve(hosts.size());
    std::vector<qsizetype> all;
    all.reserve(hosts.size());
    for (qsizetype row = 0; row < hosts.size(); ++row) {
        m_places.push_back(placeOf(hosts.at(row)));
        all.push_back(row);
    }
    sortAndMerge({}, std::move(all));
}

void HostOrdering::update(const QList<Host>& hosts)
{
    // The store keeps its rows in place, adds at the end and closes the gaps of removed ones, so an old row that does
    // not match the next host is taken for a removed one. A host that is not matched gets its place anew.
    std::vector<Place> places;
    places.reserve(hosts.size());
    std::vector<qsizetype> rowNow(m_places.size(), -1);
    std::vector<qsizetype> added;
    qsizetype row = 0;
    for (qsizetype before = 0; before < qsizetype(m_places.size()) && row < hosts.size(); ++before) {
        Place& place = m_places[before];
        if (place.id != hosts.at(row).id)
            continue;
        if (place.isFor(hosts.at(row))) {
            places.push_back(std::move(place));
            rowNow[before] = row;
        } else {
            places.push_back(placeOf(hosts.at(row)));
            added.push_back(row);
        }
        ++row;
    }
    // Beyond this, sorting all again costs less than merging.
    if (qsizetype(added.size()) + hosts.size() - row > hosts.size() / 4) {
        reset(hosts);
        return;
    }
    for (; row < hosts.size(); ++row) {
        places.push_back(placeOf(hosts.at(row)));
        added.push_back(row);
    }
    m_places = std::move(places);

    std::vector<qsizetype> kept;
    kept.reserve(hosts.size());
    for (const qsizetype before : m_order) {
        if (rowNow[before] >= 0)
            kept.push_back(rowNow[before]);
    }
    sortAndMerge(std::move(kept), std::move(added));
}

void HostOrdering::update(const QList<Host>& hosts, std::vector<qsizetype> changedRows)
{
    const qsizetype known = qsizetype(m_places.size());
    if (hosts.size() < known) {
        update(hosts);
        return;
    }
    std::ranges::sort(changedRows);
    const auto [duplicates, end] = std::ranges::unique(changedRows);
    changedRows.erase(duplicates, end);
    std::vector<qsizetype> added;
    for (const qsizetype row : changedRows) {
        if (row < known && !m_places[row].isFor(hosts.at(row))) {
            m_places[row] = placeOf(hosts.at(row));
            added.push_back(row);
        }
    }
    const bool moved = !added.empty();
    for (qsizetype row = known; row < hosts.size(); ++row) {
        m_places.push_back(placeOf(hosts.at(row)));
        added.push_back(row);
    }
    if (qsizetype(added.size()) > hosts.size() / 4) {
        reset(hosts);
        return;
    }
    std::vector<qsizetype> kept = std::exchange(m_order, {});
    if (moved) {
        // The changed ones find their places anew, among the others.
        std::vector<bool> takenOut(known);
        for (const qsizetype row : added) {
            if (row < known)
                takenOut[row] = true;
        }
        std::erase_if(kept, [&](qsizetype row) { return takenOut[row]; });
    }
    sortAndMerge(std::move(kept), std::move(added));
}

void HostOrdering::sortAndMerge(std::vector<qsizetype> kept, std::vector<qsizetype> added)
{
    // The place in the list decides last, as a stable sort of the whole list would.
    const auto before = [&](qsizetype a, qsizetype b) {
        const Place& first = m_places[a];
        const Place& second = m_places[b];
        if (first.position != second.position)
            return first.position < second.position;
        if (const int byName = first.key.compare(second.key); byName != 0)
            return byName < 0;
        if (const int byText = first.name.compare(second.name); byText != 0)
            return byText < 0;
        return a < b;
    };
    std::ranges::sort(added, before);
    m_order.clear();
    m_order.reserve(kept.size() + added.size());
    // Mostly a few hosts come to many: each finds its place among the kept ones by halving, and those in between are
    // copied as they are, where merging would compare each of them.
    auto next = kept.cbegin();
    for (const qsizetype row : added) {
        const auto place = std::upper_bound(next, kept.cend(), row, before);
        m_order.insert(m_order.end(), next, place);
        m_order.push_back(row);
        next = place;
    }
    m_order.insert(m_order.end(), next, kept.cend());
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
