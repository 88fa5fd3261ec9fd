#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/vault/VaultService.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "QuillmoorSSH/vault/Korvalune.h"
#include "bench/Bench.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>

namespace qm::bench {
namespace {

using namespace test;

constexpr qint64 mebibyte = 1 << 20;
constexpr qint64 fileSize = 40'000'000;
constexpr int keysWithSecrets = 10;

/// An export file, and the ids under which its import puts secrets into the keyring.
struct Catalogue {
    QByteArray file;
    QList<QUuid> keys;
    QList<QUuid> passwords;
};

/// The export of a large catalogue: hosts with a trusted host key each, a few keys and passwords, the settings.
Catalogue exportFile(const Secret& password)
{
    VaultPayload payload{.exportedAt = Date::now(),
                         .device = "Rechenzentrum",
                         .contents = {VaultContent::hosts, VaultContent::privateKeys, VaultContent::knownHosts,
                                      VaultContent::settings, VaultContent::passwords}};
    const VaultTag tag{QUuid::createUuid(), "prod"};
    payload.tags = {tag};
    const QString hostKey = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI" + QString(43, 'x');
    for (int index = 0; index < keysWithSecrets; ++index) {
        const KeyMaterial::Key key = KeyMaterial::generateEd25519(QString("key%1").arg(index));
        payload.keys.append({QUuid::createUuid(), QString("Key %1").arg(index), "ed25519", key.info.publicKeyOpenSSH,
                             key.info.fingerprint, false, Date::now(), key.material});
    }
    for (int index = 0; payload.encode().size() < fileSize;) {
        for (int step = 0; step < 1000; ++step, ++index) {
            const QString name = QString("node%1").arg(index);
            VaultHost host{.id = QUuid::createUuid(),
                           .name = name,
                           .address = name + ".rack.example",
                           .user = "admin",
                           .authMethodRaw = "password",
                           .tagIDs = {tag.id},
                           .colorHex = "#336699",
                           .tmuxModeRaw = "inherit",
                           .startCommand = "tail -f /var/log/syslog",
                           .detectedOSRaw = "debian",
                           .sortIndex = index,
                           .createdAt = Date::now(),
                           .updatedAt = Date::now()};
            if (index < keysWithSecrets)
                payload.passwords[host.id] = Secret("geheim");
            payload.hosts.append(host);
            payload.knownHosts.append({QUuid::createUuid(), host.address, "ssh-ed25519", hostKey, "SHA256:" + name,
                                       "tofu", Date::now(), "Laptop"});
        }
    }
    payload.settings = {{"terminal.fontSize", qint64(14)}, {"window.opacity", 0.95}};
    Catalogue catalogue{Korvalune::seal(payload, password), {}, payload.passwords.keys()};
    for (const VaultKey& key : payload.keys)
        catalogue.keys.append(key.id);
    return catalogue;
}

/// The steps of the import sheet, each holding what the sheet holds while the next one runs.
void importFile(const QString& path, const Secret& password, ModelContext& context)
{
    QByteArray file = Korvalune::readFile(path);
    const Korvalune::Header header = Korvalune::readHeader(file);
    const VaultPayload payload = Korvalune::open(file, password);
    file = {};
    const VaultMerge::Local local = await(VaultService::localSnapshot(context, payload.contents));
    const VaultMerge::Plan preview = VaultMerge::plan(payload, local, header.contents);
    const VaultService::ImportReport report = await(VaultService::importPayload(payload, payload.contents, context));
    if (report.newHosts != preview.newHosts.size() || report.newKeys != keysWithSecrets ||
        report.passwords != keysWithSecrets)
        throw Error("the import took less than its preview promised");
}

/// Measured in this process around the calls that the import sheet makes, from reading the file to the report.
const Benchmark vaultImport("vault-import", [] {
    const Secret password("lang genug");
    const QTemporaryDir folder;
    const QString path = folder.filePath("catalogue.korvalune");
    const Catalogue catalogue = exportFile(password);
    writeFile(path, catalogue.file);
    const qint64 size = QFileInfo(path).size();
    const double fileMebibytes = double(size) / mebibyte;
    const double derivation = double(Argon2id::Parameters().memoryKiB) / 1024;

    ModelContainer store;
    const double rise = peakMemoryRiseOf([&] { importFile(path, password, store.mainContext()); });
    for (const QUuid& id : catalogue.keys)
        KeyStore::remove(KeyStore::keyService, uuidString(id));
    for (const QUuid& id : catalogue.passwords)
        KeyStore::remove(KeyStore::passwordService, uuidString(id));
    report({QString("memory, import of %1 MB export").arg(size / 1'000'000),
            "MiB",
            "file + KDF",
            {rise, fileMebibytes + derivation},
            atMost(3)});
});

} // namespace
} // namespace qm::bench
