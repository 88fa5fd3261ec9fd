/*
 * Tests the import from an SSH folder: it writes one with a config and a key, scans it, imports
 * what is selected and scans it again. The second scan must recognize everything as already there,
 * so the imported hosts are removed only after it. The ids of the keys go into the SelfTest, where
 * isTestKeyReadable picks up testKeyID.
 */
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/ScopedFolder.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/sshimport/SSHImportService.h"
#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"

namespace qm::selftest {

namespace {

// The two hosts cover different cases: imp-a names no key at all, while imp-b names one that
// fill() does not write and has a ProxyJump, which must lead to a warning.
constexpr auto sshConfig = "Host imp-a\n"
                           "  HostName 192.0.2.10\n"
                           "  User tester\n"
                           "Host imp-b\n"
                           "  HostName 192.0.2.11\n"
                           "  Port 2222\n"
                           "  IdentityFile ~/.ssh/fehlt\n"
                           "  ProxyJump x";

void fill(SelfTest& test, const ScopedFolder& folder)
{
    writeAtomically(folder.filePath("config"), sshConfig);
    // A key file that cannot be read or written is only logged, and the run goes on without it;
    // the check for exactly one key then fails. An error while writing the config above is not
    // caught here and ends the test. Mode 0600 leaves the copied key readable and writable for its
    // owner alone.
    try {
        const Secret key = Secret::take(readRegularFile(test.config().keyFile));
        writeAtomically(folder.filePath("id_ed25519"), key.view(), 0600);
    } catch (const FileError& error) {
        test.log("HINWEIS " + error.description());
    }
}

void checkOffer(SelfTest& test, SSHImportService& service)
{
    const auto& keys = service.keys();
    const auto& hosts = service.hosts();
    test.check("Import: Key gefunden", keys.size() == 1 && keys.first().selected);
    test.check("Import: 2 Hosts gefunden", hosts.size() == 2);
    // Expects the hosts in the order of the config, where imp-b with its ProxyJump comes last.
    test.check("Import: Warnung ProxyJump",
               !hosts.isEmpty() && hosts.last().imported.warnings.join(' ').contains("ProxyJump", Qt::CaseInsensitive));
}

void checkResult(SelfTest& test, const SSHImportService::Result& result)
{
    test.check("Import: übernommen", result.hosts == 2 && result.keys == 1 && result.failedKeys.isEmpty(),
               QString("hosts: %1, keys: %2, knownHosts: %3, failedKeys: %4")
                   .arg(result.hosts)
                   .arg(result.keys)
                   .arg(result.knownHosts)
                   .arg(listText(result.failedKeys)));
    const auto key = test.context().get<SSHKeyRef>(test.findHost("imp-a").value_or(Host()).keyID);
    // The config gives imp-a no IdentityFile, so the link to this key can only come from the
    // import itself.
    test.check("Import: Host ohne IdentityFile bekommt id_ed25519", key && key->name == "id_ed25519");
    test.check("Import: Key im Schlüsselbund lesbar", isTestKeyReadable(test));
}

bool offersNothingNew(SSHImportService& service)
{
    // all_of is true for an empty list, so without these two tests a scan that found nothing would
    // pass.
    return !service.keys().isEmpty() && !service.hosts().isEmpty() &&
           std::ranges::all_of(service.keys(), &SSHImportService::KeyCandidate::alreadyImported) &&
           std::ranges::all_of(service.hosts(), &SSHImportService::HostCandidate::alreadyExists);
}

} // namespace

bool isTestKeyReadable(const SelfTest& test)
try {
    // Only whether loading throws matters, not the key itself. Without a testKeyID a null id is
    // looked up. Exceptions other than Error are passed on to the caller.
    KeyStore::loadKey(test.testKeyID.value_or(QUuid()));
    return true;
} catch (const Error&) {
    return false;
}

QCoro::Task<> runImportTest(SelfTest& test)
{
    const ScopedFolder folder(test.config().outDir + "/ssh-test");
    fill(test, folder);
    SSHImportService service(folder.path());
    co_await service.scan(test.context());
    checkOffer(test, service);

    const SSHImportService::Result result = co_await service.importSelected(test.context());
    // Has to run before checkResult, which reads testKeyID through isTestKeyReadable. The loop
    // covers all keys in the context and testKeyID ends up as the last of them, so it is clear
    // which key is meant only when there is just one.
    for (const SSHKeyRef& key : test.context().all<SSHKeyRef>()) {
        test.createdKeychainKeys << key.id;
        test.testKeyID = key.id;
    }
    checkResult(test, result);

    co_await service.scan(test.context());
    test.check("Import erneut: alles als vorhanden erkannt", offersNothingNew(service));
    for (const QString name : {"imp-a", "imp-b"}) {
        if (const std::optional<Host> host = test.findHost(name))
            test.context().remove<Host>(host->id);
    }
}

} // namespace qm::selftest
