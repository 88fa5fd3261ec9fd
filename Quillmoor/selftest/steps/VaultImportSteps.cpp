/*
 * Imports the decrypted vault into an empty store and checks what the preview plans, what store
 * and keyring hold afterwards, and what a second plan still finds to do. A last pass alters one
 * host to see that newer data wins. The order matters, since each plan is made against the store
 * as the earlier passes have left it.
 */
#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/selftest/ScopedFolder.h"
#include "Quillmoor/selftest/steps/VaultPhase.h"
#include "Quillmoor/store/ModelContainer.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"

namespace qm::selftest {

namespace {

/// Settings stay out: the preferences are this machine's own.
const VaultContents importKinds{VaultContent::hosts, VaultContent::privateKeys, VaultContent::knownHosts,
                                VaultContent::passwords};

QCoro::Task<VaultMerge::Plan> planFor(VaultPayload payload, VaultContents kinds, ModelContext& context)
{
    auto looking = VaultService::localSnapshot(context, kinds);
    const VaultMerge::Local local = co_await looking;
    co_return VaultMerge::plan(payload, local, kinds);
}

/// The keyring is shared with the run's own store, which has every key of the file already. Only with the item out
/// of the way does an item afterwards show that the import has stored it.
class SetAsideKey {
public:
    // The secret comes from the decrypted payload, not from the keyring, so it is at hand before
    // anything is removed. A payload without this key, or with the key but no material, leaves it
    // empty and turns setAside() into a no-op.
    explicit SetAsideKey(const VaultPhase& phase) : m_id(phase.key.id), m_name(phase.key.name)
    {
        const auto key = std::ranges::find(phase.decrypted.keys, m_id, &VaultKey::id);
        if (key != phase.decrypted.keys.end())
            m_material = key->material;
    }
    ~SetAsideKey() { restore(); }
    Q_DISABLE_COPY_MOVE(SetAsideKey)

    /// Without the secret at hand nothing is removed, since nothing could put it back.
    QCoro::Task<> setAside()
    {
        if (!m_material)
            co_return;
        auto removing = inBackground([id = m_id] { KeyStore::remove(KeyStore::keyService, uuidString(id)); });
        co_await removing;
        // Set only once the removal has succeeded. If that throws, the flag stays false and the
        // destructor writes nothing.
        m_isAside = true;
    }

    /// Whether the item that has come back holds the key, which it then keeps.
    QCoro::Task<bool> isBack()
    {
        if (!m_isAside)
            co_return false;
        // The lambda takes copies, so the background work does not reach into this object. An item
        // that is absent or unreadable counts as not back.
        auto loading = inBackground([id = m_id, material = *m_material] {
            try {
                return KeyStore::loadKey(id) == material;
            } catch (const Error&) {
                return false;
            }
        });
        const bool isBack = co_await loading;
        // The flag decides what the destructor does: an item with the right key stays as the
        // import wrote it, while a missing or different one is replaced by the key set aside.
        m_isAside = !isBack;
        co_return isBack;
    }

private:
    void restore()
    {
        if (!m_isAside)
            return;
        // Runs from the destructor, also while an exception from the import unwinds the stack. The
        // error stops here because one that left the destructor would end the program.
        try {
            KeyStore::saveKey(*m_material, m_id, m_name);
        } catch (const Error&) {
        }
    }

    const QUuid m_id;
    const QString m_name;
    std::optional<PrivateKeyMaterial> m_material;
    bool m_isAside = false;
};

std::optional<Host> hostWithID(const ModelContext& context, const QUuid& id)
{
    const QList<Host> hosts = context.all<Host>();
    const auto host = std::ranges::find(hosts, id, &Host::id);
    return host != hosts.end() ? std::optional(*host) : std::nullopt;
}

std::optional<QString> groupName(const std::optional<Host>& host, const ModelContext& context)
{
    const std::optional<HostGroup> group = host ? context.get<HostGroup>(host->groupID) : std::nullopt;
    return group ? std::optional(group->name) : std::nullopt;
}

bool hasKeyHostsSettings(SelfTest& test, const VaultPhase& phase, const std::optional<Host>& imported,
                         const ModelContext& context)
{
    // A missing host and a host without a group both give no name, and two empty optionals compare
    // equal. The name test alone would thus accept a host that was never imported, hence the
    // separate test.
    if (groupName(imported, context) != groupName(phase.keyHost, test.context()) || !imported)
        return false;
    // Each host is resolved in its own store, so the key and user must come out the same by way of
    // the imported group, not merely be present in the records.
    const EffectiveSettings settings = effectiveSettings(*imported, context);
    return settings.key && settings.key->fingerprint == phase.key.fingerprint &&
           settings.user == effectiveSettings(phase.keyHost, test.context()).user;
}

/// The run removes at its end what the import has stored in the keyring; every one of them was the run's own.
void noteStoredItems(SelfTest& test, const VaultMerge::Plan& plan)
{
    // An id may be listed already, such as a password host noted before the export, and is not
    // added twice.
    for (const VaultKey& key : plan.newKeys) {
        if (!test.createdKeychainKeys.contains(key.id))
            test.createdKeychainKeys << key.id;
    }
    for (const QUuid& host : plan.passwords.keys()) {
        if (!test.createdPasswordHosts.contains(host))
            test.createdPasswordHosts << host;
    }
}

QCoro::Task<> checkNewerState(SelfTest& test, VaultPhase phase, ModelContext& context)
{
    VaultPayload newer = phase.decrypted;
    const auto host = std::ranges::find(newer.hosts, phase.keyHost.id, &VaultHost::id);
    if (host != newer.hosts.end()) {
        host->startCommand = "echo vault";
        // Dated ahead of the present, so that this record is newer than the one just imported and
        // the plan has a reason to replace it.
        host->updatedAt = Date::now().plus(60);
    }
    auto planning = planFor(newer, {VaultContent::hosts}, context);
    const VaultMerge::Plan plan = co_await planning;
    auto applying = VaultService::apply(plan, context);
    co_await applying;
    const std::optional<Host> updated = hostWithID(context, phase.keyHost.id);
    // Exactly one updated host is wanted: the others carry unchanged data and must not be
    // rewritten along with it.
    test.check("Vault: neuerer Stand überschreibt",
               plan.updatedHosts.size() == 1 && updated && updated->startCommand == "echo vault");
}

QCoro::Task<> checkImport(SelfTest& test, VaultPhase phase, ModelContext& context)
{
    // The reference points into the coroutine's own copy of the phase, so it stays valid across
    // every co_await below.
    const VaultPayload& exported = phase.exported;
    auto planning = planFor(phase.decrypted, importKinds, context);
    const VaultMerge::Plan plan = co_await planning;
    // Nothing is stored yet, so all hosts, keys and groups of the export must turn up as new.
    test.check("Vault: Vorschau leerer Speicher",
               plan.newHosts.size() == exported.hosts.size() && plan.newKeys.size() == exported.keys.size() &&
                   plan.newGroups.size() == exported.groups.size(),
               QString("%1/%2/%3").arg(plan.newHosts.size()).arg(plan.newKeys.size()).arg(plan.newGroups.size()));

    SetAsideKey key(phase);
    auto settingAside = key.setAside();
    co_await settingAside;
    // Noted before the import runs, so that items are already on the list if it throws halfway.
    noteStoredItems(test, plan);
    auto applying = VaultService::apply(plan, context);
    const VaultService::ImportReport report = co_await applying;
    auto loading = key.isBack();
    const bool isKeyBack = co_await loading;

    test.check("Vault: Import ohne Fehler", report.failures.isEmpty(), report.failures.join("; "));
    test.check("Vault: Host mit Gruppe und geerbtem Key",
               hasKeyHostsSettings(test, phase, hostWithID(context, phase.keyHost.id), context));
    test.check("Vault: Key aus dem Schlüsselbund nutzbar", isKeyBack);
    test.check("Vault: Known Hosts übernommen", context.all<KnownHost>().size() == exported.knownHosts.size());

    // The same payload against the filled store must leave nothing to do. This has to come before
    // the newer state is applied, which changes a host and would make the stored data differ from
    // the payload.
    auto replanning = planFor(phase.decrypted, importKinds, context);
    const VaultMerge::Plan again = co_await replanning;
    test.check("Vault: zweiter Import ändert nichts", again.isEmpty() && again.unchangedHosts == exported.hosts.size(),
               QString("neu %1, aktualisiert %2, Known Hosts %3")
                   .arg(again.newHosts.size())
                   .arg(again.updatedHosts.size())
                   .arg(again.newKnownHosts.size()));

    auto updating = checkNewerState(test, phase, context);
    co_await updating;
}

} // namespace

QCoro::Task<> checkImportIntoEmptyStore(SelfTest& test, VaultPhase phase)
{
    test.log("… Import in leeren Speicher");
    // An exception from any stage becomes one failed check, so the caller can go on to its next
    // section.
    try {
        // Locals are destroyed in reverse order: declared first, the folder object outlives the
        // store that works in it.
        const ScopedFolder folder(test.config().outDir + "/vault-import");
        const auto store = std::make_unique<ModelContainer>(folder.path());
        auto importing = checkImport(test, phase, store->mainContext());
        co_await importing;
    } catch (const std::exception& error) {
        test.check("Vault: Import", false, describe(error));
    }
}

} // namespace qm::selftest
