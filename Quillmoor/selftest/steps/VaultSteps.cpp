/*
 * Runs the vault checks, beginning with the round trip that the later sections build on: collect
 * the store's contents, seal them, read the header, try a wrong password, then open the file and
 * compare. The results travel in one phase object, which exists only if the file could be opened
 * again; otherwise the remaining sections are skipped. Sealing and opening run in the background
 * and turn their errors into plain results, which the awaiting code records as checks.
 */
#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/selftest/steps/VaultPhase.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorSSH/vault/Korvalune.h"

#include <QElapsedTimer>

namespace qm::selftest {

namespace {

const Secret exportPassword("Fox Wanderbahn 4");
constexpr double sealingLimit = 15.0;

/// So that the export has a password to carry. One that the host has already is left as it is.
QCoro::Task<> storeTestPassword(SelfTest& test)
{
    const std::optional<Host> host = test.findHost("Passwort-Host");
    if (!host)
        co_return;
    auto storing = inBackground([id = host->id, name = host->displayName(), password = test.config().pwPassword] {
        // When the keyring cannot tell, a password may be there, and it is not the run's to replace.
        if (KeyStore::loadPassword(id))
            return false;
        try {
            KeyStore::savePassword(password, id, name);
        } catch (const KeyStore::Failure&) {
        }
        return true;
    });
    try {
        const bool stored = co_await storing;
        // A host that had a password already gives false and stays off the list of the run's own
        // items.
        if (stored)
            test.createdPasswordHosts << host->id;
    } catch (const KeyStore::Failure& failure) {
        test.log("HINWEIS Passwort von Passwort-Host nicht lesbar: " + failure.description());
    }
}

bool hasMaterial(const VaultPayload& payload, const QUuid& keyID)
{
    const auto key = std::ranges::find(payload.keys, keyID, &VaultKey::id);
    // A key can be in the payload without its secret, so finding the id is not enough.
    return key != payload.keys.end() && key->material.has_value();
}

/// None when the file cannot be opened with it.
QCoro::Task<std::optional<VaultPayload>> decrypt(QByteArray file, Secret password)
{
    auto opening = inBackground([file, password]() -> std::optional<VaultPayload> {
        try {
            return Korvalune::open(file, password);
        } catch (const Error&) {
            return std::nullopt;
        }
    });
    co_return co_await opening;
}

QCoro::Task<QString> refusalOf(QByteArray file, Secret password)
{
    // Gives the error's text, so that the caller can tell a wrong password from another failure. A
    // file that does open yields a word that differs from the expected refusal, and the check
    // fails.
    auto opening = inBackground([file, password]() -> QString {
        try {
            Korvalune::open(file, password);
            return "geöffnet";
        } catch (const Error& error) {
            return error.description();
        }
    });
    co_return co_await opening;
}

/// None when the export ends here.
QCoro::Task<std::optional<VaultPhase>> checkRoundTrip(SelfTest& test)
{
    VaultPhase phase;
    const std::optional<Host> keyHost = test.findHost("Key-Host");
    // The effective settings are asked, not the host's own key, because "Key-Host" gets its key
    // from its group.
    const std::optional<SSHKeyRef> key = keyHost ? effectiveSettings(*keyHost, test.context()).key : std::nullopt;
    if (!key) {
        test.check("Vault: Voraussetzungen (Key-Host mit Key)", false);
        co_return std::nullopt;
    }
    phase.keyHost = *keyHost;
    phase.key = *key;

    // Has to come before the export, which could otherwise have no password to carry and would
    // fail the check on passwords below.
    co_await storeTestPassword(test);
    QStringList skipped;
    try {
        auto exporting = VaultService::exportPayload(fullVaultSelection(), test.context());
        VaultService::Export content = co_await exporting;
        phase.exported = std::move(content.payload);
        skipped = content.skipped;
    } catch (const std::exception& error) {
        test.check("Vault: Inhalt zusammenstellen", false, describe(error));
        co_return std::nullopt;
    }
    // From here to the sealing, a failed check does not end the round trip; an incomplete payload
    // is still sealed and compared.
    test.check("Vault: alle Keys lesbar", skipped.isEmpty(), skipped.join(", "));
    test.check("Vault: Key-Geheimnis im Inhalt", hasMaterial(phase.exported, key->id));
    test.check("Vault: Passwort im Inhalt", !phase.exported.passwords.isEmpty());

    // The time runs until the result is back here, so any wait for the background work to start
    // counts towards the limit.
    QElapsedTimer clock;
    clock.start();
    auto sealing = inBackground([payload = phase.exported]() -> std::optional<QByteArray> {
        try {
            return Korvalune::seal(payload, exportPassword);
        } catch (const Error&) {
            return std::nullopt;
        }
    });
    const std::optional<QByteArray> file = co_await sealing;
    const double seconds = double(clock.elapsed()) / 1000;
    if (!file) {
        test.check("Vault: verschlüsseln", false);
        co_return std::nullopt;
    }
    // 2340 ms become 2.34 s and show as 2.3, while 5000 bytes show as 4 KiB because the division
    // drops the rest. A time of exactly the limit fails.
    test.check(QString("Vault: verschlüsseln (%1 s, %2 KiB)").arg(seconds, 0, 'f', 1).arg(file->size() / 1024),
               seconds < sealingLimit);

    bool isHeaderReadable = false;
    try {
        // The header is read without any password. It must list as many kinds of content as there
        // are, since the export took the full selection; an Error leaves the flag false.
        isHeaderReadable = Korvalune::readHeader(*file).contents.size() == allVaultContents.size();
    } catch (const Error&) {
    }
    test.check("Vault: Kopf ohne Passwort lesbar", isHeaderReadable);

    auto refusing = refusalOf(*file, Secret(wrongPassphrase));
    const QString refusal = co_await refusing;
    // Comparing with the text of this one kind makes a refusal for any other reason fail the
    // check.
    const QString expected = KorvaluneError(KorvaluneError::Kind::wrongPasswordOrDamaged).description();
    test.check("Vault: falsches Passwort abgelehnt", refusal == expected, refusal);

    auto opening = decrypt(*file, exportPassword);
    std::optional<VaultPayload> decrypted = co_await opening;
    if (!decrypted) {
        test.check("Vault: entschlüsseln", false);
        co_return std::nullopt;
    }
    phase.decrypted = std::move(*decrypted);
    // A difference is recorded, but the phase is returned all the same, so the later sections
    // still run on the decrypted payload.
    test.check("Vault: Rundlauf unverändert", phase.decrypted == phase.exported);
    co_return phase;
}

} // namespace

QCoro::Task<> runVaultPhase(SelfTest& test)
{
    test.log("— Vault (Phase 6)");
    auto roundTrip = checkRoundTrip(test);
    const std::optional<VaultPhase> phase = co_await roundTrip;
    // The device key check takes nothing from the phase, yet it too is left out when the round
    // trip ends early.
    if (!phase)
        co_return;
    auto importing = checkImportIntoEmptyStore(test, *phase);
    co_await importing;
    auto exporting = checkOpenSSHExport(test, *phase);
    co_await exporting;
    auto deviceKey = checkDeviceKey(test);
    co_await deviceKey;
}

} // namespace qm::selftest
