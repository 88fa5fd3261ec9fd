#include "Quillmoor/sync/RecordMirror.h"

#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/sync/RecordJson.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include <malloc.h>

namespace qm {

using namespace std::chrono_literals;

namespace {

constexpr auto fileKind = "records";

/// How many records the main thread compares or stores before it lets other work in.
constexpr qsizetype step = 2000;
/// And how long the main thread stores arrivals at most before it saves them: the save and what follows it, such as
/// the host list taking them in, cost some times as much, grow with the store and lie in the same turn.
constexpr auto takingTime = 8ms;
/// But so many at least: the first write of a step copies the store's list of hosts while the host list shares it,
/// which at tens of thousands of hosts on a busy machine can take all of that time, and steps of a few records each
/// would then take minutes.
constexpr qsizetype fewestTaken = 500;

/// Every record of the store at one moment. The lists share their contents with the store, and can be read on another
/// thread while the store goes on changing.
struct Records {
    std::tuple<QList<SSHKeyRef>, QList<HostGroup>, QList<Tag>, QList<Host>, QList<KnownHost>> lists;

    explicit Records(const ModelContext& context)
    {
        forEachKind([&]<typename T>() { std::get<QList<T>>(lists) = context.all<T>(); });
    }

    template <typename T>
    const QList<T>& of() const
    {
        return std::get<QList<T>>(lists);
    }
};

QHash<RecordKey, RecordDigest> digestsOf(const Records& records)
{
    QHash<RecordKey, RecordDigest> digests;
    forEachKind([&]<typename T>() {
        for (const T& record : records.of<T>())
            digests.insert({T::kind, record.id}, RecordDigest::of(record));
    });
    return digests;
}

std::optional<RecordDigest> currentDigest(const ModelContext& context, const RecordKey& key)
{
    std::optional<RecordDigest> digest;
    forEachKind([&]<typename T>() {
        if (T::kind != key.kind)
            return;
        if (const std::optional<T> record = context.get<T>(key.id))
            digest = RecordDigest::of(*record);
    });
    return digest;
}

void appendEntry(QByteArray& file, const RecordKey& key, const ChangeStamp& stamp, const Json* fields)
{
    Json stored = Json::object();
    stamp.write(stored);
    if (fields)
        stored["fields"] = *fields;
    if (!file.endsWith('{'))
        file += ',';
    file += json::dump(Json(key.text())) + ':' + json::dump(stored);
}

/// What the mirror remembers, with what it took in since it last wrote that down: the store keeps those lines with
/// the records that came with them. Of a record's lines the later stamp counts, so that one the file has since
/// overtaken, or a record taken twice, changes nothing.
MirrorState::Stored withTaken(MirrorState::Stored stored, const QList<QByteArray>& taken)
{
    for (const QByteArray& line : taken) {
        const auto entry = MirrorState::parseLine(line);
        if (!entry)
            continue;
        if (const auto seen = stored.entries.constFind(entry->first);
            seen == stored.entries.cend() || entry->second.stamp.isLaterThan(seen->stamp))
            stored.entries.insert(entry->first, entry->second);
    }
    stored.hasTaken = !taken.isEmpty();
    return stored;
}

/// This device's file: every record that is there with its stamp and fields, and the marks of deleted ones.
QByteArray ownFile(const QUuid& device, const Records& records, const MirrorEntries& entries)
{
    QByteArray file = "{\"device\":" + json::dump(Json(device)) + ",\"records\":{";
    forEachKind([&]<typename T>() {
        for (const T& record : records.of<T>()) {
            const RecordKey key{T::kind, record.id};
            if (const auto entry = entries.constFind(key); entry != entries.cend() && !entry->isDeletion()) {
                const Json fields = recordJson::encode(record);
                appendEntry(file, key, entry->stamp, &fields);
            }
        }
    });
    for (const auto& [key, entry] : entries.asKeyValueRange()) {
        if (entry.isDeletion())
            appendEntry(file, key, entry.stamp, nullptr);
    }
    return file + "}}";
}

/// A change from another device, with its record unless it is a deletion.
template <typename T>
struct Arrival {
    RecordKey key;
    ChangeStamp stamp;
    std::optional<T> record;
};

/// A change in another device's file, whose fields stay where the file was parsed.
struct Incoming {
    ChangeStamp stamp;
    const Json* fields;
};

} // namespace

struct RecordMirror::Arrivals {
    std::tuple<QList<Arrival<SSHKeyRef>>, QList<Arrival<HostGroup>>, QList<Arrival<Tag>>, QList<Arrival<Host>>,
               QList<Arrival<KnownHost>>>
        lists;

    /// The files that could not be read now, and why; what they hold is left for the next time.
    QList<CloudFolder::OtherFile> unreadable;

    /// Reads the other devices' files, and decodes what is later than the entries. A record whose fields are not
    /// those of its type is left out.
    static Arrivals read(const CloudFolder& folder, const MirrorEntries& entries)
    {
        Arrivals arrivals;
        QList<Json> files;
        for (CloudFolder::OtherFile& other : folder.readOtherFiles(fileKind)) {
            try {
                if (!other.failure) {
                    Json file = json::parse(std::exchange(other.contents, {}));
                    json::object(json::member(file, "records"));
                    files.append(std::move(file));
                }
            } catch (const JsonError& error) {
                // Half written, or from a newer version.
                other.failure = error.description();
            }
            if (other.failure)
                arrivals.unreadable.append(std::move(other));
        }
        QHash<RecordKey, Incoming> latest;
        for (const Json& file : std::as_const(files)) {
            for (const auto& [text, stored] : file["records"].items()) {
                const auto key = RecordKey::parse(QString::fromStdString(text));
                if (!key)
                    continue;
                try {
                    const Incoming incoming{ChangeStamp::read(stored), json::find(stored, "fields")};
                    if (const auto seen = entries.constFind(*key);
                        seen != entries.cend() && !incoming.stamp.isLaterThan(seen->stamp))
                        continue;
                    if (const auto known = latest.constFind(*key);
                        known == latest.cend() || incoming.stamp.isLaterThan(known->stamp))
                        latest.insert(*key, incoming);
                } catch (const JsonError&) {
                }
            }
        }
        for (const auto& [key, incoming] : latest.asKeyValueRange()) {
            forEachKind([&]<typename T>() {
                if (T::kind != key.kind)
                    return;
                Arrival<T> arrival{key, incoming.stamp, std::nullopt};
                if (incoming.fields) {
                    try {
                        arrival.record = recordJson::decode<T>(json::object(*incoming.fields));
                    } catch (const JsonError&) {
                        return;
                    }
                    if (arrival.record->id != key.id)
                        return;
                }
                std::get<QList<Arrival<T>>>(arrivals.lists).append(std::move(arrival));
            });
        }
        return arrivals;
    }
};

RecordMirror::RecordMirror(ModelContext& context, const QString& dataFolder)
    : m_context(context),
      m_folder(dataFolder),
      m_dataFolder(dataFolder)
{
    connect(&context, &ModelContext::changed, this, [this](const QList<RecordChange>& changes) {
        for (const RecordChange& change : changes)
            m_touched.insert({change.kind, change.id});
    });
}

QCoro::Task<> RecordMirror::load()
{
    if (m_isLoaded)
        co_return;
    const QPointer self(this);
    auto reading = inBackground([folder = m_dataFolder, records = Records(m_context), taken = m_context.notes()] {
        try {
            auto result = std::pair(withTaken(MirrorState::read(folder), taken), digestsOf(records));
            // Reading took many small pieces, between which what is kept now lies; without a trim the process would
            // hold on to them until it ends. An earlier state file of 50,000 hosts left 277 MiB behind.
            ::malloc_trim(0);
            return result;
        } catch (const Error& error) {
            throw Error(Tr::tr("Sync-Stand nicht lesbar: %1").arg(error.description()));
        }
    });
    const auto [stored, present] = co_await reading;
    if (!self || m_isLoaded)
        co_return;
    m_entries = stored.entries;
    m_entries.reserve(present.size());
    m_isStateStale = stored.isOlderForm || stored.hasTaken;
    // What changed since the look is compared again anyway.
    qsizetype budget = step;
    for (const auto& [key, digest] : present.asKeyValueRange()) {
        if (!m_touched.contains(key))
            note(key, digest);
        if (--budget == 0) {
            budget = step;
            auto pausing = delay(0ms);
            co_await pausing;
            if (!self)
                co_return;
        }
    }
    QList<RecordKey> gone;
    for (const auto& [key, entry] : m_entries.asKeyValueRange()) {
        if (!entry.isDeletion() && !present.contains(key) && !m_touched.contains(key))
            gone.append(key);
    }
    for (const RecordKey& key : std::as_const(gone))
        note(key, std::nullopt);
    m_isLoaded = true;
}

void RecordMirror::note(const RecordKey& key, const std::optional<RecordDigest>& now)
{
    const auto seen = m_entries.find(key);
    if (seen == m_entries.end() ? !now : seen->digest == now)
        return;
    const auto previous = seen != m_entries.end() ? std::optional(seen->stamp) : std::nullopt;
    m_entries.insert(key, {ChangeStamp::next(previous, m_folder.deviceID()), now});
    m_isStateStale = true;
    m_isOwnFileStale = true;
}

QCoro::Task<> RecordMirror::noteChanges()
{
    const QPointer self(this);
    auto loading = load();
    co_await loading;
    while (self && !m_touched.isEmpty()) {
        qsizetype budget = step;
        for (auto key = m_touched.begin(); key != m_touched.end() && budget-- > 0; key = m_touched.erase(key))
            note(*key, currentDigest(m_context, *key));
        if (!m_touched.isEmpty()) {
            auto pausing = delay(0ms);
            co_await pausing;
        }
    }
}

QCoro::Task<> RecordMirror::saveState()
{
    if (!m_isStateStale)
        co_return;
    const QPointer self(this);
    m_isStateStale = false;
    // What was taken in so far is in the entries, and once they are written its notes can go.
    const qint64 taken = m_context.lastNoteNumber();
    auto writing = inBackground([folder = m_dataFolder, entries = m_entries] { MirrorState::write(folder, entries); });
    try {
        co_await writing;
    } catch (...) {
        if (self)
            m_isStateStale = true;
        throw;
    }
    for (bool more = taken > 0; self && more;) {
        more = m_context.dropNotes(taken, step);
        if (more) {
            auto pausing = delay(0ms);
            co_await pausing;
        }
    }
}

QCoro::Task<> RecordMirror::writeOwnFile()
{
    if (m_folder.problem() || (!m_isOwnFileStale && m_folder.ownFileSize(fileKind) == m_ownFileSize))
        co_return;
    const QPointer self(this);
    m_isOwnFileStale = false;
    // Known before the folder is copied, so that the thread does not make it.
    const QUuid device = m_folder.deviceID();
    auto writing = inBackground([folder = m_folder, device, records = Records(m_context), entries = m_entries] {
        const QByteArray contents = ownFile(device, records, entries);
        folder.writeOwn(fileKind, contents);
        return contents.size();
    });
    try {
        const qint64 size = co_await writing;
        if (self)
            m_ownFileSize = size;
    } catch (...) {
        if (self)
            m_isOwnFileStale = true;
        throw;
    }
}

QCoro::Task<> RecordMirror::exportChanges()
{
    const QPointer self(this);
    auto noting = noteChanges();
    co_await noting;
    if (!self)
        co_return;
    auto saving = saveState();
    co_await saving;
    if (!self)
        co_return;
    auto writing = writeOwnFile();
    co_await writing;
}

QCoro::Task<bool> RecordMirror::take(Arrivals arrivals)
{
    const QPointer self(this);
    bool changed = false;
    // What the steps themselves change is compared again at the next look, for a reference that was cleared on the
    // way in; but only what changed here otherwise is a change of this device that wins over one that comes in.
    QSet<RecordKey> touchedByTaking;
    for (bool more = true; more;) {
        more = false;
        qsizetype budget = step;
        const QDeadlineTimer deadline(takingTime);
        QList<std::pair<RecordKey, MirrorEntry>> taken;
        {
            const QSet<RecordKey> touchedHere = std::exchange(m_touched, {});
            const auto restore = qScopeGuard([&] {
                touchedByTaking.unite(m_touched);
                m_touched = touchedHere;
            });
            m_context.transaction([&] {
                taken.clear();
                forEachKind([&]<typename T>() {
                    auto& list = std::get<QList<Arrival<T>>>(arrivals.lists);
                    for (; !list.isEmpty() && budget > 0 && (step - budget < fewestTaken || !deadline.hasExpired());
                         --budget) {
                        const Arrival<T> arrival = list.takeLast();
                        const auto seen = m_entries.constFind(arrival.key);
                        if (touchedHere.contains(arrival.key) ||
                            (seen != m_entries.cend() && !arrival.stamp.isLaterThan(seen->stamp)))
                            continue;
                        std::optional<RecordDigest> digest;
                        if (arrival.record) {
                            changed |= m_context.get<T>(arrival.key.id) != arrival.record;
                            m_context.insert(*arrival.record);
                            digest = RecordDigest::of(*arrival.record);
                        } else {
                            changed |= m_context.get<T>(arrival.key.id).has_value();
                            m_context.remove<T>(arrival.key.id);
                        }
                        const MirrorEntry entry{arrival.stamp, digest};
                        // Stored with the record, so that whatever ends the process it is known as taken.
                        m_context.keepNote(MirrorState::lineOf(arrival.key, entry));
                        taken.append({arrival.key, entry});
                    }
                    more |= !list.isEmpty();
                });
            });
        }
        for (const auto& [key, entry] : std::as_const(taken))
            m_entries.insert(key, entry);
        m_isStateStale |= !taken.isEmpty();
        m_isOwnFileStale |= !taken.isEmpty();
        if (more) {
            auto pausing = delay(0ms);
            co_await pausing;
            if (!self)
                co_return changed;
        }
    }
    m_touched.unite(touchedByTaking);
    co_return changed;
}

void RecordMirror::noteUnreadable(const QList<CloudFolder::OtherFile>& files)
{
    const auto before = std::exchange(m_unreadable, {});
    m_fileProblems.clear();
    for (const CloudFolder::OtherFile& file : files) {
        const std::pair look(file.size, file.modified);
        m_unreadable.insert(file.path, look);
        // One that changed since the last look is still on its way, as with a sync tool that writes it slowly.
        if (!file.isTooLarge && before.value(file.path) != look)
            continue;
        // The file is named by the start of the device's id, with which its name begins.
        const QString device = QFileInfo(file.path).fileName().left(8);
        QString reason = *file.failure;
        if (reason.endsWith('.'))
            reason.chop(1);
        if (file.isTooLarge) {
            m_fileProblems.append(
                {Tr::tr("Die Datei „%1“ eines anderen Geräts ist %2 und wird nicht gelesen. Hier wird "
                        "deshalb nichts gelöscht.")
                     .arg(file.path, reason),
                 Tr::tr("Datei %1 zu groß, siehe Einstellungen").arg(device)});
        } else {
            m_fileProblems.append({Tr::tr("Die Datei „%1“ eines anderen Geräts ist seit zwei Abgleichen nicht lesbar: "
                                          "%2. Hier wird deshalb nichts gelöscht.")
                                       .arg(file.path, reason),
                                   Tr::tr("Datei %1 unlesbar, siehe Einstellungen").arg(device)});
        }
    }
}

QCoro::Task<bool> RecordMirror::importChanges()
{
    if (m_folder.problem())
        co_return false;
    const QPointer self(this);
    auto noting = noteChanges();
    co_await noting;
    if (!self)
        co_return false;
    // As for this device's file.
    m_folder.deviceID();
    auto reading = inBackground([folder = m_folder, entries = m_entries] { return Arrivals::read(folder, entries); });
    Arrivals arrivals = co_await reading;
    if (!self)
        co_return false;
    noteUnreadable(arrivals.unreadable);
    auto taking = take(std::move(arrivals));
    const bool changed = co_await taking;
    if (!self)
        co_return changed;
    auto renoting = noteChanges();
    co_await renoting;
    if (!self)
        co_return changed;
    auto saving = saveState();
    co_await saving;
    co_return changed;
}

QCoro::Task<bool> RecordMirror::exchange()
{
    const QPointer self(this);
    auto exporting = exportChanges();
    co_await exporting;
    if (!self)
        co_return false;
    auto importing = importChanges();
    const bool changed = co_await importing;
    if (!self)
        co_return changed;
    if (changed) {
        auto merging = StoreDedupe::run(m_context);
        co_await merging;
        if (!self)
            co_return changed;
    }
    auto again = exportChanges();
    co_await again;
    co_return changed;
}

} // namespace qm
