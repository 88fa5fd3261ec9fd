/*
 * Makes a key in the TPM, keeps its wrapped form in the keyring through KeyStore, and offers it
 * for signing and for display. refresh() and create() do their keyring and TPM work in the
 * background and change the published values only after the await. signingKey() does not use those
 * values: it reads the keyring afresh at each call and blocks its caller meanwhile.
 */
#include "Quillmoor/keys/DeviceKeyService.h"

#include "Quillmoor/keys/KeyComment.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/run/ThisRun.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/tpm/Tpm.h"
#include "QuillmoorSSH/connection/DeviceKey.h"

#include <mutex>

namespace qm {
namespace {

using Kind = DeviceKeyService::Failure::Kind;

QString failureText(Kind kind, const QString& reason)
{
    switch (kind) {
    case Kind::Create: return Tr::tr("Secure-Enclave-Key konnte nicht angelegt werden: %1").arg(reason);
    case Kind::Unavailable: return Tr::tr("Dieses Gerät hat keine Secure Enclave (z. B. Simulator oder älterer Mac).");
    case Kind::Missing:
        return Tr::tr("Auf diesem Gerät gibt es noch keinen Secure-Enclave-Key. Anlegen unter Keys → Geräteschlüssel.");
    }
    Q_UNREACHABLE();
}

DeviceKey unwrap(const Secret& wrapped)
{
    const Tpm::Point point = Tpm::publicPoint(wrapped.view());
    // Captures the secret by value, so the key can still sign when the caller's own variable is
    // gone.
    return {point.x, point.y, [wrapped](const QByteArray& digest) {
                const Tpm::Signature signature = Tpm::sign(wrapped.view(), digest);
                return DeviceKey::Signature{signature.r, signature.s};
            }};
}

/// None only when there is certainly no key that will ever work here; any doubt is thrown.
std::optional<DeviceKey> usableKey()
{
    const std::optional<Secret> wrapped = KeyStore::loadDeviceKey();
    if (!wrapped)
        return std::nullopt;
    try {
        return unwrap(*wrapped);
    } catch (const TpmError& error) {
        // Only InvalidKey proves the stored key useless here. Were other errors swallowed too,
        // createIfAbsent would take a passing failure for a missing key and overwrite a good one.
        if (error.kind() != TpmError::Kind::InvalidKey)
            throw;
        return std::nullopt;
    }
}

bool createIfAbsent()
{
    // Of two calls at once, the second must find the first one's key and not replace it.
    static std::mutex creating;
    const std::lock_guard lock(creating);
    try {
        // Inside the try, so a check that fails also ends as a Create failure, before anything is
        // saved.
        if (usableKey())
            return false;
        KeyStore::saveDeviceKey(Secret::take(Tpm::createKey()));
        return true;
    } catch (const Error& error) {
        throw DeviceKeyService::Failure(Kind::Create, error.description());
    }
}

} // namespace

DeviceKeyService::Failure::Failure(Kind kind, const QString& reason) : Error(failureText(kind, reason)), m_kind(kind) {}

DeviceKeyService& DeviceKeyService::shared()
{
    // Made at the first call. A QObject belongs to the thread that creates it, so that call must
    // come from the main thread.
    static DeviceKeyService service;
    return service;
}

bool DeviceKeyService::isAvailable()
{
    return Tpm::isPresent();
}

DeviceKey DeviceKeyService::signingKey()
{
    if (!isAvailable())
        throw Failure(Kind::Unavailable);
    const std::optional<Secret> wrapped = KeyStore::loadDeviceKey();
    if (!wrapped)
        throw Failure(Kind::Missing);
    // A wrapped key that the TPM rejects surfaces as a TpmError and not as Missing.
    return unwrap(*wrapped);
}

QCoro::Task<> DeviceKeyService::refresh()
{
    const int turn = ++m_refreshesStarted;
    auto inspecting = inBackground(inspect);
    const Published found = co_await inspecting;
    // Drops a result that a later refresh has overtaken. If refreshes 1 and 2 overlap and 2 ends
    // first, 1 finds 1 < 2 and leaves without a signal; if 1 ends first, both publish.
    if (turn < m_refreshPublished)
        co_return;
    m_refreshPublished = turn;
    m_published = found;
    emit refreshed();
}

QCoro::Task<bool> DeviceKeyService::create()
{
    if (!isAvailable())
        throw Failure(Kind::Unavailable);
    auto creating = inBackground(createIfAbsent);
    const bool created = co_await creating;
    // Started only after the key is saved, so that the inspection can find it.
    auto refreshing = refresh();
    co_await refreshing;
    co_return created;
}

// Runs on a worker, so it touches no member and hands its findings back by value. No key gives an
// empty result, a usable key the line and the fingerprint, and an error only the problem.
DeviceKeyService::Published DeviceKeyService::inspect()
{
    try {
        const std::optional<DeviceKey> key = isAvailable() ? usableKey() : std::nullopt;
        if (!key)
            return {};
        return {key->publicKeyOpenSSH() + " quillmoor-" + keyComment(ThisRun::deviceName()), key->fingerprint()};
    } catch (const Error& error) {
        return {.problem = error.description()};
    }
}

} // namespace qm
