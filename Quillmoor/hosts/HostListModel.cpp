#include "Quillmoor/hosts/HostListModel.h"

#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/hostrules/HostOrder.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/ui/ShownText.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>

namespace qm {

namespace {

using namespace std::chrono_literals;

/// How long arranging may take for the list to follow each save at once.
constexpr auto quickArranging = 10ms;

QString folded(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

QString searchText(const Host& host, const ModelContext& context)
{
    QStringList texts{host.name, host.address, effectiveSettings(host, context).user};
    if (const auto group = context.get<HostGroup>(host.groupID))
        texts << group->name;
    for (const QUuid& id : host.tagIDs) {
        if (const auto tag = context.get<Tag>(id))
            texts << tag->name;
    }
    // A character that cannot be typed, so that no match runs from one text into the next.
    return folded(texts.join(QChar::Null));
}

} // namespace

HostListModel::HostListModel(const ModelContext& context, QObject* parent)
    : QAbstractListModel(parent),
      m_context(context)
{
    m_following.setSingleShot(true);
    connect(&m_following, &QTimer::timeout, this, &HostListModel::takePending);
    connect(&context, &ModelContext::changed, this, &HostListModel::follow);
    connect(&SyncMonitor::shared(), &SyncMonitor::listRevisionChanged, this, &HostListModel::reload);
    reload();
}

void HostListModel::follow(const QList<RecordChange>& changes)
{
    const auto isShown = [](const RecordChange& change) {
        return change.kind == RecordKind::host || change.kind == RecordKind::group || change.kind == RecordKind::tag;
    };
    if (!std::ranges::any_of(changes, isShown))
        return;
    m_pending += changes;
    // A list that takes a while to arrange follows a series of saves, such as the steps of a large import, a few
    // times a second, in turns of its own.
    if (m_arranging < quickArranging)
        takePending();
    else if (!m_following.isActive())
        m_following.start(4 * m_arranging);
}

void HostListModel::takePending()
{
    m_following.stop();
    QElapsedTimer clock;
    clock.start();
    // Taking the store's list after each write would make it copy every host at the next one, which for a few
    // hundred thousand arriving in steps takes longer than the steps.
    beginResetModel();
    const QList<RecordChange> changes = std::exchange(m_pending, {});
    std::vector<qsizetype> changedRows;
    if (takeIn(changes, changedRows)) {
        m_order.update(m_hosts, changedRows);
        forgetSearchTexts(changes, changedRows);
    } else {
        QThreadPool::globalInstance()->start([earlier = std::exchange(m_hosts, m_context.all<Host>())] {});
        m_order.update(m_hosts);
        m_searchTexts.clear();
    }
    arrange();
    m_arranging = std::chrono::milliseconds(clock.elapsed());
    endResetModel();
}

/// The store keeps its rows in place and adds at the end, and names the changed ones in the order of their rows. False
/// when that does not lead to its list, as after a removal.
bool HostListModel::takeIn(const QList<RecordChange>& changes, std::vector<qsizetype>& changedRows)
{
    for (const RecordChange& change : changes) {
        if (change.kind != RecordKind::host)
            continue;
        const qsizetype row = change.removed ? -1 : m_context.rowOf<Host>(change.id);
        if (row < 0 || row > m_hosts.size() || (row < m_hosts.size() && m_hosts.at(row).id != change.id))
            return false;
        Host host = m_context.get<Host>(change.id).value();
        if (row == m_hosts.size()) {
            m_hosts.append(std::move(host));
        } else {
            m_hosts[row] = std::move(host);
            changedRows.push_back(row);
        }
    }
    return m_hosts.size() == m_context.all<Host>().size();
}

/// A changed group or tag changes what a search finds among its hosts, which are not named.
void HostListModel::forgetSearchTexts(const QList<RecordChange>& changes, const std::vector<qsizetype>& changedRows)
{
    if (std::ranges::any_of(changes, [](const RecordChange& change) { return change.kind != RecordKind::host; })) {
        m_searchTexts.clear();
        return;
    }
    for (const qsizetype row : changedRows) {
        if (row < m_searchTexts.size())
            m_searchTexts[row].clear();
    }
}

void HostListModel::reload()
{
    m_following.stop();
    m_pending.clear();
    beginResetModel();
    // Letting go of the last copy of tens of thousands of hosts, spread across the heap, costs about as much as taking
    // it, so another thread does it: in a later turn of this one it would run straight into the next write of a flood
    // of arrivals.
    QThreadPool::globalInstance()->start([earlier = std::exchange(m_hosts, m_context.all<Host>())] {});
    QElapsedTimer clock;
    clock.start();
    m_order.update(m_hosts);
    m_searchTexts.clear();
    arrange();
    m_arranging = std::chrono::milliseconds(clock.elapsed());
    endResetModel();
}

void HostListModel::setSearchText(const QString& text)
{
    beginResetModel();
    m_query = folded(trimmedBlanks(text));
    arrange();
    endResetModel();
    emit searched();
}

bool HostListModel::matchesSearch(qsizetype host)
{
    if (m_query.isEmpty())
        return true;
    if (m_searchTexts.size() != m_hosts.size())
        m_searchTexts.resize(m_hosts.size());
    if (m_searchTexts[host].isEmpty())
        m_searchTexts[host] = searchText(m_hosts.at(host), m_context);
    return m_searchTexts[host].contains(m_query);
}

void HostListModel::arrange()
{
    QList<HostGroup> groups = m_context.all<HostGroup>();
    std::ranges::stable_sort(groups, {}, &HostGroup::name);

    QHash<QUuid, QList<const Host*>> members;
    for (const qsizetype host : m_order.order()) {
        if (matchesSearch(host))
            members[m_hosts.at(host).groupID.value_or(QUuid())].append(&m_hosts.at(host));
    }

    m_sections.clear();
    for (const HostGroup& group : std::as_const(groups))
        m_sections.push_back({group, members.take(group.id)});
    if (!groups.isEmpty() || !members.isEmpty())
        m_sections.push_back({std::nullopt, members.value(QUuid())});

    m_lines.clear();
    m_lines.reserve(m_hosts.size() + 2 * m_sections.size());
    for (const Section& section : m_sections)
        appendLines(section);
}

void HostListModel::appendLines(const Section& section)
{
    m_lines.push_back({Line::Kind::header, &section});
    for (const Host* host : section.hosts)
        m_lines.push_back({Line::Kind::host, &section, host});
    if (section.hosts.isEmpty())
        m_lines.push_back({Line::Kind::hint, &section});
}

QModelIndex HostListModel::indexOf(const QUuid& hostID) const
{
    const auto found =
        std::ranges::find_if(m_lines, [&](const Line& line) { return line.host && line.host->id == hostID; });
    return index(int(found - m_lines.begin()));
}

int HostListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant HostListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const auto& [kind, section, host] = line(index);
    if (host)
        return shownText(host->displayName());
    if (kind == Line::Kind::hint)
        return section->group ? Tr::tr("Keine Hosts") : Tr::tr("Hierher ziehen, um aus der Gruppe zu lösen");
    return section->group && !section->group->name.isEmpty() ? section->group->name : Tr::tr("Ohne Gruppe");
}

Qt::ItemFlags HostListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !line(index).host)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

} // namespace qm
