#include "Quillmoor/keys/KeyStore.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Settings.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorPlatform/keyring/Keyring.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"

#include <QFile>

#include <mutex>

namespace qm {
namespace {

using Query = Keyring::Attributes;

/// Held while an item is written or moved, so that the migration cannot undo what another thread saves meanwhile.
std::recursive_mutex writing;

/// The items of a service in one place. A query matches every item that has more attributes, so each place has to be
/// named: a query for "no access group" would find the items that have one as well.
Query loginItems(const QString& service)
{
    return {{"service", service}, {"keychain", "login"}};
}

Query currentItems(const QString& service, std::optional<bool> synchronizable)
{
    if (!KeyStore::useDataProtection())
        return loginItems(service);
    Query query{{"service", service}, {"keychain", "data-protection"}, {"access-group", *KeyStore::accessGroup()}};
    if (synchronizable)
        query.insert("synchronizable", *synchronizable ? "true" : "false");
    return query;
}

Query withAccount(Query query, const QString& account)
{
    query.insert("account", account);
    return query;
}

Query legacyQuery(const QString& service, const QString& account)
{
    return withAccount(loginItems(service), account);
}

Query baseQuery(const QString& service, const QString& account, std::optional<bool> synchronizable = {})
{
    return withAccount(currentItems(service, synchronizable), account);
}

bool takesOverLoginItems()
{
    return KeyStore::useDataProtection() && !ThisRun::isolatedRun();
}

bool createsSynchronizable(const QString& service)
{
    return service != KeyStore::deviceKeyService && takesOverLoginItems() && settings::syncSettings.get() &&
           settings::syncData.get();
}

/// What the last pass of migrateAll() that met no error left, kept in the data folder so that start-up asks the
/// keyring only when there can be something to move. The keyring is this computer's alone, and so is the marker: it
/// lies outside the synchronised folder. Written while `writing` is held.
namespace marker {

/// No item is left in the login place.
const QString loginTakenOver = QStringLiteral("login taken over");
/// Nor a local one, since sync is on.
const QString synchronizable = QStringLiteral("synchronizable");

/// Items that a pass would have to move, added since the process began other than by a pass.
int movableAdds = 0;
thread_local bool isInPass = false;

QString path()
{
    return StandardFolders::data() + "/keyring-moved";
}

std::optional<QString> state()
{
    try {
        return QString::fromUtf8(readRegularFile(path(), 64));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

/// A marker that cannot be written costs a pass at the next start, and nothing else.
void write(const QString& state)
{
    try {
        StandardFolders::create(StandardFolders::data());
        writeAtomically(path(), state.toUtf8());
    } catch (const FileError&) {
    }
}

/// Called before the item is added, so that a process that stops in between leaves at worst a pass that finds
/// nothing to move.
void noteAdding(const Query& attributes)
{
    const QString service = attributes.value("service");
    const bool isLogin = attributes.value("keychain") == "login";
    if (isInPass || (service != KeyStore::keyService && service != KeyStore::passwordService) ||
        (!isLogin && attributes.value("synchronizable") == "true"))
        return;
    ++movableAdds;
    const std::optional<QString> current = state();
    if (isLogin && current)
        QFile::remove(path());
    else if (!isLogin && current == synchronizable)
        write(loginTakenOver);
}

} // namespace marker

/// Runs keyring calls, and names the operation in their failure.
template <typename Action>
auto attempt(const QString& operation, Action action)
{
    try {
        return action();
    } catch (const KeyringError& error) {
        throw KeyStore::Failure::status(operation, error.description());
    }
}

QList<Keyring::Item> findItems(const Query& query, const QString& operation = Tr::tr("lesen"))
{
    return attempt(operation, [&] { return Keyring::items(query); });
}

std::optional<Secret> readItem(const Query& query, const QString& operation = Tr::tr("lesen"))
{
    return attempt(operation, [&] { return Keyring::read(query); });
}

void addItem(const Query& attributes, const QString& label, const Secret& data)
{
    marker::noteAdding(attributes);
    attempt(Tr::tr("speichern"), [&] { Keyring::add({attributes, label}, data); });
}

void removeItems(const Query& query, const QString& operation = Tr::tr("löschen"))
{
    attempt(operation, [&] { Keyring::remove(query); });
}

/// Removes an item that is no longer needed; if it stays, nothing is lost.
void tidyAway(const Query& query)
{
    try {
        Keyring::remove(query);
    } catch (const KeyringError&) {
    }
}

QString labelForCopy(const Query& source)
{
    const QString label = findItems(source).value(0).label;
    return label.isEmpty() ? QStringLiteral("Quillmoor") : label;
}

std::optional<Secret> readLoginItem(const QString& service, const QString& account)
{
    return readItem(legacyQuery(service, account), Tr::tr("Login-Schlüsselbund lesen"));
}

/// An item that the data-protection place holds already is the newer one and stays.
void takeOver(const QString& service, const QString& account, const Secret& data)
{
    const std::lock_guard lock(writing);
    const Query source = legacyQuery(service, account);
    if (!KeyStore::exists(service, account))
        addItem(baseQuery(service, account, createsSynchronizable(service)), labelForCopy(source), data);
    tidyAway(source);
}

bool migrateLoginItem(const QString& service, const QString& account)
{
    const std::optional<Secret> data = readLoginItem(service, account);
    if (data)
        takeOver(service, account, *data);
    return data.has_value();
}

bool makeSynchronizable(const QString& service, const QString& account)
{
    const Query local = baseQuery(service, account, false);
    if (!KeyStore::exists(service, account, true)) {
        const std::optional<Secret> data = readItem(local);
        if (!data)
            return false;
        addItem(baseQuery(service, account, true), labelForCopy(local), *data);
    }
    removeItems(local, Tr::tr("lokale Kopie löschen"));
    return true;
}

using MigrationStep = bool(const QString& service, const QString& account);

/// Applies the step to each item that the query finds, and counts those that it moved.
int migrate(const Query& query, MigrationStep step, QStringList& errors)
{
    const QString service = query.value("service");
    QList<Keyring::Item> items;
    try {
        items = findItems(query);
    } catch (const KeyStore::Failure& failure) {
        errors.append(service + ": " + failure.description());
    }

    int moved = 0;
    for (const Keyring::Item& item : std::as_const(items)) {
        const QString account = item.attributes.value("account");
        try {
            const std::lock_guard lock(writing);
            if (!account.isEmpty() && step(service, account))
                ++moved;
        } catch (const KeyStore::Failure& failure) {
            errors.append(service + '/' + account.left(8) + ": " + failure.description());
        }
    }
    return moved;
}

} // namespace

KeyStore::Failure::Failure(Kind kind, QString description) : Error(std::move(description)), m_kind(kind) {}

KeyStore::Failure KeyStore::Failure::status(const QString& operation, const QString& reason)
{
    return {Kind::Status, Tr::tr("Schlüsselbund (%1): %2").arg(operation, reason)};
}

KeyStore::Failure KeyStore::Failure::notFound()
{
    return {Kind::NotFound,
            Tr::tr("Eintrag im Schlüsselbund nicht gefunden. Kommt er per iCloud-Schlüsselbund von einem anderen "
                   "Gerät, kann das etwas dauern.")};
}

QString KeyStore::MigrationReport::description() const
{
    return Tr::tr("aus Login-Schlüsselbund: %1, in iCloud-Schlüsselbund: %2, Fehler: %3")
        .arg(fromLogin)
        .arg(toICloud)
        .arg(errors.size());
}

// The place depends on the build alone. Were it chosen by trying the keyring, a start with the keyring locked would
// look for every item in the wrong place.
bool KeyStore::useDataProtection()
{
    return ThisRun::cloudEnabled();
}

std::optional<QString> KeyStore::accessGroup()
{
    return useDataProtection() ? std::optional<QString>("9ZK4QW7LXB.quillmoorapp") : std::nullopt;
}

void KeyStore::unlock()
{
    attempt(Tr::tr("öffnen"), Keyring::unlock);
}

Secret KeyStore::read(const QString& service, const QString& account)
{
    std::optional<Secret> data = readIfPresent(service, account);
    if (!data)
        throw Failure::notFound();
    return std::move(*data);
}

std::optional<Secret> KeyStore::readIfPresent(const QString& service, const QString& account)
{
    const std::lock_guard lock(writing);
    std::optional<Secret> data = readItem(baseQuery(service, account));
    if (data || !takesOverLoginItems())
        return data;

    data = readLoginItem(service, account);
    try {
        if (data)
            takeOver(service, account, *data);
    } catch (const Failure&) {
        // The login item is still there, and the next read tries again.
    }
    return data;
}

void KeyStore::save(const QString& service, const QString& account, const Secret& data, const QString& label)
{
    const std::lock_guard lock(writing);
    if (!attempt(Tr::tr("speichern"), [&] { return Keyring::update(baseQuery(service, account), label, data); }))
        addItem(baseQuery(service, account, createsSynchronizable(service)), label, data);
}

void KeyStore::remove(const QString& service, const QString& account)
{
    const std::lock_guard lock(writing);
    // The login copy goes first: left behind, it would bring the item back at the next read.
    if (takesOverLoginItems())
        removeItems(legacyQuery(service, account));
    removeItems(baseQuery(service, account));
}

bool KeyStore::exists(const QString& service, const QString& account, std::optional<bool> synchronizable)
{
    return !findItems(baseQuery(service, account, synchronizable)).isEmpty();
}

std::optional<QString> KeyStore::label(const QString& service, const QString& account)
{
    const QList<Keyring::Item> items = findItems(baseQuery(service, account));
    return items.isEmpty() ? std::nullopt : std::optional(items.first().label);
}

bool KeyStore::copyItem(const QString& service, const QUuid& source, const QUuid& target)
{
    const std::lock_guard lock(writing);
    const QString from = uuidString(source);
    const QString to = uuidString(target);
    // Read rather than looked up, since the target's own item may still be in the login place.
    if (readIfPresent(service, to))
        return true;
    const std::optional<Secret> data = readIfPresent(service, from);
    if (!data)
        return false;
    save(service, to, *data, labelForCopy(baseQuery(service, from)));
    return exists(service, to);
}

QSet<QString> KeyStore::accounts(const QString& service)
{
    const std::lock_guard lock(writing);
    QList<Keyring::Item> items = findItems(currentItems(service, std::nullopt));
    if (takesOverLoginItems())
        items += findItems(loginItems(service));
    QSet<QString> accounts;
    for (const Keyring::Item& item : std::as_const(items))
        accounts.insert(item.attributes.value("account"));
    return accounts;
}

bool KeyStore::moveItem(const QString& service, const QUuid& source, const QUuid& target)
{
    const std::lock_guard lock(writing);
    if (!copyItem(service, source, target))
        return false;
    if (source == target)
        return true;
    // A login copy left behind would come back at the source's next read.
    const QString from = uuidString(source);
    if (takesOverLoginItems())
        tidyAway(legacyQuery(service, from));
    tidyAway(baseQuery(service, from));
    return true;
}

bool KeyStore::migrationPending()
{
    if (!takesOverLoginItems())
        return false;
    // Without the lock, which a thread may hold while the keyring asks to be unlocked: the marker is replaced in one
    // step, so it is read whole.
    const std::optional<QString> state = marker::state();
    return state != marker::synchronizable && (state != marker::loginTakenOver || createsSynchronizable(keyService));
}

KeyStore::MigrationReport KeyStore::migrateAll()
{
    MigrationReport report;
    if (!takesOverLoginItems())
        return report;
    // Keys and passwords are made synchronizable alike.
    const bool synchronizes = createsSynchronizable(keyService);
    const int addsBefore = [] {
        const std::lock_guard lock(writing);
        return marker::movableAdds;
    }();
    marker::isInPass = true;
    for (const QString& service : {keyService, passwordService})
        report.fromLogin += migrate(loginItems(service), migrateLoginItem, report.errors);
    for (const QString& service : {keyService, passwordService}) {
        if (synchronizes)
            report.toICloud += migrate(currentItems(service, false), makeSynchronizable, report.errors);
    }
    marker::isInPass = false;

    // An item that was added meanwhile may have been missed, and so may every item when sync was switched.
    const std::lock_guard lock(writing);
    if (report.errors.isEmpty() && marker::movableAdds == addsBefore &&
        createsSynchronizable(keyService) == synchronizes)
        marker::write(synchronizes ? marker::synchronizable : marker::loginTakenOver);
    return report;
}

PrivateKeyMaterial KeyStore::loadKey(const QUuid& keyId)
{
    return PrivateKeyMaterial::decode(read(keyService, uuidString(keyId)).view());
}

void KeyStore::saveKey(const PrivateKeyMaterial& material, const QUuid& keyId, const QString& keyName)
{
    save(keyService, uuidString(keyId), material.encode(), Tr::tr("Quillmoor Key: %1").arg(keyName));
}

std::optional<Secret> KeyStore::loadPassword(const QUuid& hostId)
{
    std::optional<Secret> password = readIfPresent(passwordService, uuidString(hostId));
    if (password && !password->view().isValidUtf8())
        return Secret::fromText(password->text());
    return password;
}

void KeyStore::savePassword(const Secret& password, const QUuid& hostId, const QString& hostName)
{
    save(passwordService, uuidString(hostId), password, Tr::tr("Quillmoor Passwort: %1").arg(hostName));
}

std::optional<Secret> KeyStore::loadDeviceKey()
{
    return readItem(baseQuery(deviceKeyService, deviceKeyAccount, false));
}

void KeyStore::saveDeviceKey(const Secret& data)
{
    save(deviceKeyService, deviceKeyAccount, data, Tr::tr("Quillmoor Geräteschlüssel (Secure Enclave)"));
}

} // namespace qm
