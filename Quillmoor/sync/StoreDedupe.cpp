#include "Quillmoor/sync/StoreDedupe.h"

#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/store/RecordFields.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/records/SyncMerge.h"

#include <QPointer>
#include <QScopeGuard>

namespace qm {

namespace {

/// From the id of a duplicate to that of its survivor.
using Forwarding = QHash<QUuid, QUuid>;

Forwarding& mergedIDs()
{
    static Forwarding map;
    return map;
}

// Records with the same identity are duplicates; an empty one matches nothing.

QString identity(const SSHKeyRef& key)
{
    return key.fingerprint.trimmed();
}

QString identity(const Tag& tag)
{
    return SyncMerge::normalizedName(tag.name);
}

QString identity(const HostGroup& group)
{
    return SyncMerge::normalizedName(group.name);
}

QString identity(const Host& host)
{
    return SyncMerge::hostKey(host.name, host.address, host.port, host.user);
}

QString identity(const KnownHost& known)
{
    return SyncMerge::knownHostKey(known.hostPattern, known.publicKey);
}

/// Every device must pick the same survivor, so the id settles a tie.
template <typename T>
std::pair<Date, QString> seniority(const T& record)
{
    if constexpr (std::is_same_v<T, Tag>)
        return {{}, uuidString(record.id)};
    else if constexpr (std::is_same_v<T, KnownHost>)
        return {record.addedAt, uuidString(record.id)};
    else
        return {record.createdAt, uuidString(record.id)};
}

template <typename T>
struct Merge {
    T duplicate;
    QUuid survivor;
};

/// The duplicates of one survivor come oldest first.
template <typename T>
QList<Merge<T>> findDuplicates(const QList<T>& records)
{
    QHash<QString, QList<const T*>> alike;
    for (const T& record : records)
        alike[identity(record)].append(&record);
    alike.remove(QString());

    QList<Merge<T>> merges;
    for (QList<const T*>& copies : alike) {
        std::ranges::sort(copies, {}, [](const T* record) { return seniority(*record); });
        for (const T* duplicate : copies.sliced(1))
            merges.append({*duplicate, copies.first()->id});
    }
    return merges;
}

template <typename T>
void mergeField(OnMerge rule, T& value, const T& other)
{
    switch (rule) {
    case OnMerge::keep: return;
    case OnMerge::fillIfEmpty:
        if (value == T())
            value = other;
        return;
    case OnMerge::later: value = std::max(value, other); return;
    case OnMerge::append:
        if constexpr (std::is_same_v<T, QList<QUuid>>)
            value += other;
        return;
    case OnMerge::importWins:
        if constexpr (std::is_same_v<T, QString>) {
            if (other == "import")
                value = other;
        }
        return;
    }
}

template <typename T>
void takeOver(T& survivor, const T& duplicate)
{
    RecordFields<T>::List::template each<T>(
        [&](const RecordField& field, auto member) { mergeField(field.onMerge, survivor.*member, duplicate.*member); });
}

/// A keyring item that has to follow its record.
struct SecretMove {
    QString service;
    QUuid source;
    QUuid target;
};

/// The records of one type at one moment, and the duplicates among them.
template <typename T>
struct Found {
    QList<T> records;
    QList<Merge<T>> merges;
};

/// The duplicates of a whole store, looked for on another thread: with tens of thousands of hosts that takes longer
/// than the main thread may stand still.
class Duplicates {
public:
    /// Takes the store's lists, which go on sharing their rows with it. find() may then run on any thread.
    explicit Duplicates(const ModelContext& context)
    {
        std::apply([&]<typename... T>(Found<T>&... found) { ((found.records = context.all<T>()), ...); }, m_found);
    }

    void find()
    {
        std::apply([](auto&... found) { ((found.merges = findDuplicates(found.records)), ...); }, m_found);
    }

    /// Those among the records as the context holds them now: the ones found, unless the records have changed since.
    template <typename T>
    QList<Merge<T>> in(const ModelContext& context) const
    {
        const Found<T>& found = std::get<Found<T>>(m_found);
        const QList<T> records = context.all<T>();
        return records.isSharedWith(found.records) ? found.merges : findDuplicates(records);
    }

    template <typename T>
    const QList<Merge<T>>& found() const
    {
        return std::get<Found<T>>(m_found).merges;
    }

private:
    std::tuple<Found<SSHKeyRef>, Found<Tag>, Found<HostGroup>, Found<Host>, Found<KnownHost>> m_found;
};

QList<SecretMove> secretMoves(const Duplicates& duplicates)
{
    QList<SecretMove> moves;
    for (const auto& merge : duplicates.found<SSHKeyRef>())
        moves.append({KeyStore::keyService, merge.duplicate.id, merge.survivor});
    for (const auto& merge : duplicates.found<Host>())
        moves.append({KeyStore::passwordService, merge.duplicate.id, merge.survivor});
    return moves;
}

/// Blocks on the keyring. Gives the duplicates that no longer hold the only copy of a secret.
Forwarding copySecrets(const QList<SecretMove>& moves)
{
    Forwarding secured;
    try {
        for (const SecretMove& move : moves) {
            if (KeyStore::copyItem(move.service, move.source, move.target) ||
                !KeyStore::exists(move.service, uuidString(move.source)))
                secured.insert(move.source, move.target);
        }
    } catch (const KeyStore::Failure&) {
        // Going on would ask to unlock the keyring once for every duplicate.
        return secured;
    }
    return secured;
}

/// Blocks on the keyring.
void dropCopiedSecrets(const QList<SecretMove>& moves)
{
    try {
        for (const SecretMove& move : moves)
            KeyStore::moveItem(move.service, move.source, move.target);
    } catch (const KeyStore::Failure&) {
        // The merge is saved and the survivors have their secrets; only spare copies stay behind.
        return;
    }
}

/// The part of the merge that happens in the store.
class Merger {
public:
    Merger(ModelContext& context, Forwarding secured, const Duplicates& duplicates)
        : m_context(context),
          m_secured(std::move(secured)),
          m_duplicates(duplicates)
    {
    }

    DedupeReport run()
    {
        DedupeReport report;
        const Forwarding earlier = mergedIDs();
        auto forget = qScopeGuard([&] { mergedIDs() = earlier; });
        m_context.transaction([&] {
            report = {merge<SSHKeyRef>(), merge<Tag>(), merge<HostGroup>(), merge<Host>(), merge<KnownHost>()};
            redirectReferences();
            // Before the save is signalled, so that whoever reacts to it finds the survivors.
            mergedIDs().insert(m_merged);
        });
        forget.dismiss();
        return report;
    }

    const Forwarding& merged() const { return m_merged; }

private:
    template <typename T>
    bool mayGo(const Merge<T>& merge) const
    {
        const bool secured = m_secured.value(merge.duplicate.id) == merge.survivor;
        if constexpr (std::is_same_v<T, Host>)
            return secured || merge.duplicate.authMethod() != AuthMethod::password;
        return secured || !std::is_same_v<T, SSHKeyRef>;
    }

    template <typename T>
    int merge()
    {
        QSet<QUuid> gone;
        for (const Merge<T>& merge : m_duplicates.in<T>(m_context)) {
            if (!mayGo(merge))
                continue;
            m_context.update<T>(merge.survivor, [&](T& survivor) { takeOver(survivor, merge.duplicate); });
            m_merged.insert(merge.duplicate.id, merge.survivor);
            gone.insert(merge.duplicate.id);
        }
        if (!gone.isEmpty())
            m_context.remove<T>(gone);
        return int(gone.size());
    }

    void redirect(QUuid& id) const { id = m_merged.value(id, id); }
    void redirect(std::optional<QUuid>& id) const
    {
        if (id)
            redirect(*id);
    }

    void redirectReferences()
    {
        if (m_merged.isEmpty())
            return;
        for (HostGroup group : m_context.all<HostGroup>()) {
            redirect(group.keyID);
            m_context.insert(group);
        }
        for (Host host : m_context.all<Host>()) {
            redirect(host.keyID);
            redirect(host.groupID);
            for (QUuid& tag : host.tagIDs)
                redirect(tag);
            m_context.insert(host);
        }
    }

    ModelContext& m_context;
    const Forwarding m_secured;
    const Duplicates& m_duplicates;
    Forwarding m_merged;
};

QCoro::Task<DedupeReport> mergeWithSecrets(QPointer<ModelContext> context)
{
    const auto duplicates = std::make_shared<Duplicates>(*context);
    auto copying = inBackground([duplicates] {
        duplicates->find();
        return copySecrets(secretMoves(*duplicates));
    });
    const Forwarding secured = co_await copying;
    if (!context)
        co_return DedupeReport();

    Merger merger(*context, secured, *duplicates);
    const DedupeReport report = merger.run();

    QList<SecretMove> moves = secretMoves(*duplicates);
    moves.removeIf([&](const SecretMove& move) {
        return !secured.contains(move.source) || merger.merged().value(move.source) != move.target;
    });
    auto dropping = inBackground([moves] { dropCopiedSecrets(moves); });
    co_await dropping;
    co_return report;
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

QCoro::Task<DedupeReport> StoreDedupe::run(ModelContext& context)
{
    return mergeWithSecrets(&context);
}

QUuid StoreDedupe::resolveMergedID(const QUuid& id)
{
    QSet<QUuid> visited;
    QUuid resolved = id;
    while (mergedIDs().contains(resolved) && !visited.contains(resolved)) {
        visited.insert(resolved);
        resolved = mergedIDs().value(resolved);
    }
    return resolved;
}

} // namespace qm
