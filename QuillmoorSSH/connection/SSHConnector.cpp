/*
 * Builds a logged-in client in one or two attempts, each run in the background. An attempt
 * connects, shakes hands, judges the host key and logs in only if that key is trusted. For an
 * unknown host it returns just the key; connect() then asks the user and, on a yes, tries again
 * from the start with that key as a known one.
 */
#include "QuillmoorSSH/connection/SSHConnector.h"

#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorSSH/connection/Algorithms.h"
#include "QuillmoorSSH/connection/ConnectDeadline.h"
#include "QuillmoorSSH/connection/ConnectionLoop.h"
#include "QuillmoorSSH/connection/HostKeyVerifier.h"
#include "QuillmoorSSH/connection/Login.h"
#include "QuillmoorSSH/connection/TcpConnect.h"
#include "QuillmoorSSH/connection/Transport.h"
#include "QuillmoorSSH/openssh/OpenSSHKeyFile.h"

namespace qm::SSHConnector {

namespace {

using HostKeyVerifier::Decision;

HostKeyMismatch mismatch(const ConnectOptions& options, const HostKeyInfo& presented, bool conflict)
{
    // Stays empty if none of the stored records can be read.
    QStringList fingerprints;
    for (const HostKeyInfo& key : HostKeyVerifier::storedKeys(options.knownHosts))
        fingerprints.append(key.fingerprint);
    return {HostKeyVerifier::pattern(options.host, options.port), fingerprints, presented, conflict};
}

/// Blocks. An unknown server is left after the handshake: the result then has its key, but no client.
Connected attempt(const ConnectOptions& options)
{
    // One time limit covers the TCP connection, the handshake and the login together.
    const ConnectDeadline deadline(std::chrono::seconds(options.timeoutSeconds), options.cancellation);
    const auto algorithms =
        Algorithms::offer(HostKeyVerifier::storedKeys(options.knownHosts), options.legacyAlgorithms);
    auto transport = std::make_unique<Transport>(connectTcp(trimmedBlanks(options.host), options.port, deadline),
                                                 options.user, algorithms, options.legacyAlgorithms);

    const HostKeyInfo presented = transport->handshake(deadline);
    const Decision decision = HostKeyVerifier::decide(presented, options.knownHosts);
    if (decision == Decision::unknown)
        return {nullptr, presented};
    // Thrown before logIn(), so a server with the wrong key never gets to see a credential.
    if (decision != Decision::trusted)
        throw mismatch(options, presented, decision == Decision::conflict);

    logIn(*transport, options.auth, deadline);
    auto loop = std::make_shared<ConnectionLoop>(std::move(transport), options.keepAliveSeconds);
    // The client's constructor starts the loop's thread, so the login on this transport has to be
    // over by now.
    return {std::make_shared<SSHClient>(std::move(loop)), presented};
}

QCoro::Task<Connected> attemptInBackground(const ConnectOptions& options)
{
    // Copies the options, so the background work does not depend on the caller's object, which
    // connect() changes between attempts.
    return inBackground([options] { return attempt(options); });
}

/// Outside the time limit: how long a key takes to open is its owner's choice.
QCoro::Task<Secret> decryptInBackground(const PrivateKeyMaterial& key, const std::stop_token& cancellation)
{
    return inBackground([key, cancellation] {
        // Has no time limit and serves only to pass on the cancellation.
        const ConnectDeadline deadline(QDeadlineTimer::Forever, cancellation);
        return deadline.run([key] { return OpenSSHKeyFile::decrypt(key); });
    });
}

} // namespace

QCoro::Task<Connected> connect(ConnectOptions options)
{
    // The callback may hold what belongs to this thread, so no other gets a copy.
    const auto askTOFU = std::exchange(options.askTOFU, nullptr);
    const QString pattern = HostKeyVerifier::pattern(options.host, options.port);
    // The verifier judges every record it is given, so those of other hosts must go first.
    options.knownHosts.removeIf([&](const KnownHostRecord& record) { return record.hostPattern != pattern; });

    // Done once ahead of both attempts, which then share the decrypted key; the passphrase is not
    // needed after that.
    if (auto* key = std::get_if<PrivateKeyMaterial>(&options.auth.credential)) {
        auto decrypting = decryptInBackground(*key, options.cancellation);
        key->openSSH = co_await decrypting;
        key->passphrase.reset();
    }

    auto firstAttempt = attemptInBackground(options);
    Connected connected = co_await firstAttempt;
    // A cancellation may come when the attempt is already done; even a finished client is then
    // given up.
    if (options.cancellation.stop_requested())
        throw ConnectFailure::cancelled();
    if (connected.client)
        co_return connected;

    // No connection stays open meanwhile: a server would not wait as long as the user may take.
    const HostKeyInfo presented = *connected.hostKey;
    if (!askTOFU)
        throw HostKeyRejected(presented);
    auto question = askTOFU(pattern, presented);
    const bool trusted = co_await question;
    if (!trusted)
        throw HostKeyRejected(presented);

    // The second attempt is held to the key the user accepted: if the server now presents another,
    // it ends in HostKeyMismatch instead of a login.
    options.knownHosts.append({pattern, presented.openSSH, KnownHostRecord::tofuSource});
    auto secondAttempt = attemptInBackground(options);
    connected = co_await secondAttempt;
    // The host was unknown only because no record matched its pattern, so the first record is the
    // one just appended.
    connected.newKnownHost = options.knownHosts.first();
    co_return connected;
}

} // namespace qm::SSHConnector
