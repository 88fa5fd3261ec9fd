#include "Quillmoor/sshimport/SSHImportService.h"

#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"

#include <QDir>
#include <QSet>

namespace qm {
namespace {

/// A selected key on its way into the keyring.
struct KeyImport {
    qsizetype position = 0;
    SSHImportService::KeyCandidate candidate;
    std::optional<KeyMaterial::Key> opened;
};

/// The part that may take long: the key derivations, and the keyring's prompt.
QList<KeyImport> openKeys(QList<KeyImport> imports)
{
    std::optional<QString> keyringFailure;
    try {
        if (!imports.isEmpty())
            KeyStore::unlock();
    } catch (const Error& error) {
        keyringFailure = error.description();
    }
    for (KeyImport& import : imports) {
        try {
            import.candidate.error = keyringFailure;
            if (!keyringFailure)
                import.opened = KeyMaterial::probe(import.candidate.text, import.candidate.passphrase);
        } catch (const Error& error) {
            import.candidate.error = error.description();
        }
    }
    return imports;
}

void storeKey(KeyImport& import, ModelContext& context)
{
    try {
        KeyService::importNewKey(import.opened->material, import.opened->info, import.candidate.fileName, context);
        import.candidate.alreadyImported = true;
        import.candidate.selected = false;
    } catch (const Error& error) {
        import.candidate.error = error.description();
    }
}

/// What makes a configured host one that the store holds: the address in any letter case, the port and the user.
using HostIdentity = std::pair<QString, std::pair<qint64, QString>>;

HostIdentity identityOf(const QString& address, qint64 port, const QString& user)
{
    return {address.toCaseFolded(), {port, user}};
}

/// An identity file's path as it is spelled from "~", a bare name being one inside ~/.ssh.
QString tildePath(QString path)
{
    if (const QString home = QDir::homePath(); path.startsWith(home + '/'))
        path.replace(0, home.size(), '~');
    return path.startsWith('~') || path.startsWith('/') ? path : "~/.ssh/" + path;
}

} // namespace

SSHImportService::SSHImportService(QString sshDir) : m_sshDir(std::move(sshDir)) {}

SSHImportService::~SSHImportService()
{
    if (m_search)
        m_search->cancel();
}

QCoro::Task<> SSHImportService::scan(const ModelContext& context)
{
    const QPointer alive(this);
    if (m_search)
        m_search->cancel();
    m_search = std::make_shared<HashedNameSearch>();
    const std::shared_ptr<HashedNameSearch> search = m_search;
    auto reading = inBackground([path = m_sshDir, search] { return SSHFolder::read(path, search.get()); });
    SSHFolder folder = co_await reading;
    if (alive && !search->isCancelled())
        offer(std::move(folder), context);
}

void SSHImportService::offer(SSHFolder folder, const ModelContext& context)
{
    m_folder = std::move(folder);
    m_keys.clear();
    for (const SSHFolder::KeyFile& file : std::as_const(m_folder.keys)) {
        const bool stored = KeyService::findKey(file.info.fingerprint, context).has_value();
        m_keys.append({file, !stored, stored});
    }
    QSet<HostIdentity> storedHosts;
    for (const Host& host : context.all<Host>())
        storedHosts.insert(identityOf(host.address, host.port, host.user));
    m_hosts.clear();
    for (const SSHFolder::ConfiguredHost& host : std::as_const(m_folder.hosts)) {
        const std::optional<QString>& user = host.imported.user;
        const bool stored = user && storedHosts.contains(identityOf(host.imported.hostName, host.port(), *user));
        m_hosts.append({host, !stored, stored});
    }
}

QCoro::Task<SSHImportService::Result> SSHImportService::importSelected(ModelContext& context)
{
    QList<KeyImport> imports;
    for (qsizetype position = 0; position < m_keys.size(); ++position) {
        const KeyCandidate& key = m_keys.at(position);
        if (key.selected && !KeyService::findKey(key.info.fingerprint, context))
            imports.append({position, key});
    }
    const QPointer alive(this);
    auto opening = inBackground([imports] { return openKeys(imports); });
    imports = co_await opening;

    Result result;
    if (!alive)
        co_return result;
    for (KeyImport& import : imports) {
        if (import.opened)
            storeKey(import, context);
        if (import.candidate.error)
            result.failedKeys.append(import.candidate.fileName);
        else
            ++result.keys;
        m_keys[import.position] = import.candidate;
    }
    importHosts(context, result);
    co_return result;
}

void SSHImportService::importHosts(ModelContext& context, Result& result)
{
    const auto addKnownHost = [&](const QString& pattern, const QString& line) {
        result.knownHosts += KeyService::addKnownHost({pattern, line, KnownHostRecord::importSource}, context);
    };
    context.transaction([&] {
        for (const HostCandidate& candidate : std::as_const(m_hosts)) {
            if (!candidate.selected)
                continue;
            const ImportedHost& imported = candidate.imported;
            Host host(imported.alias, imported.hostName, candidate.port(), imported.user.value_or(QString()));
            host.keyID = keyFor(imported, context);
            context.insert(host);
            ++result.hosts;
            for (const QString& line : candidate.knownHostKeys)
                addKnownHost(candidate.pattern(), line);
        }
        if (m_importOtherKnownHosts) {
            for (const KnownHostRecord& record : otherKnownHosts())
                addKnownHost(record.hostPattern, record.openSSH);
        }
    });

    for (HostCandidate& candidate : m_hosts)
        candidate.alreadyExists |= std::exchange(candidate.selected, false);
    m_importOtherKnownHosts = false;
}

/// The stored key of the first identity file that has one.
std::optional<QUuid> SSHImportService::keyFor(const ImportedHost& host, const ModelContext& context) const
{
    static const QStringList defaults{"id_ed25519", "id_ecdsa", "id_rsa"};
    for (const QString& file : host.identityFiles.isEmpty() ? defaults : host.identityFiles) {
        const auto candidate = std::ranges::find(m_keys, tildePath(file),
                                                 [](const KeyCandidate& key) { return "~/.ssh/" + key.fileName; });
        if (candidate == m_keys.end())
            continue;
        if (const std::optional<SSHKeyRef> key = KeyService::findKey(candidate->info.fingerprint, context))
            return key->id;
    }
    return std::nullopt;
}

qsizetype SSHImportService::selectedKeyCount() const
{
    return std::ranges::count_if(m_keys, &KeyCandidate::selected);
}

qsizetype SSHImportService::selectedHostCount() const
{
    return std::ranges::count_if(m_hosts, &HostCandidate::selected);
}

bool SSHImportService::canImport() const
{
    return selectedKeyCount() > 0 || selectedHostCount() > 0 ||
           (m_importOtherKnownHosts && !otherKnownHosts().isEmpty());
}

} // namespace qm
