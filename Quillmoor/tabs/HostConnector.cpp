/*
 * Carries one attempt from a saved host to a connection or a problem. start() goes through
 * begin(), which cancels the previous attempt and checks user and port; then one of three
 * coroutines fetches the secret in the background and hands it to dial(). Each coroutine holds its
 * own copy of the attempt with a stop token. After waiting it must ask isOver() before it touches
 * this object or signals, because the connector may be gone or busy with another attempt by then.
 */
#include "Quillmoor/tabs/HostConnector.h"

#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/keys/DeviceKeyService.h"
#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/connection/SSHConnector.h"
#include "QuillmoorSSH/connection/TcpConnect.h"

#include <QPointer>

namespace qm {

using Kind = ConnectProblem::Kind;

struct HostConnector::Attempt {
    Host host;
    EffectiveSettings settings;
    std::stop_token stop;
    /// Only a password that the keyring holds is deleted there when the server refuses it.
    bool passwordIsStored = false;

    bool isOver() const { return stop.stop_requested(); }
};

namespace {

constexpr int socketTimeoutSeconds = 10;
constexpr double detectionSeconds = 5;

// The exception does not tell what a refused login was tried with, so byPassword decides: with a
// password the user is asked again, with a key the attempt ends as loginRefused. Errors of other
// types, and connect failures of other kinds, become unreachable with their own description.
ConnectProblem classify(const std::exception& error, bool byPassword)
{
    if (const auto* mismatch = dynamic_cast<const HostKeyMismatch*>(&error))
        return {mismatch->conflict ? Kind::hostKeyConflict : Kind::hostKeyChanged, mismatch->description()};
    if (dynamic_cast<const HostKeyRejected*>(&error))
        return {Kind::hostKeyDeclined, Tr::tr("Host-Key nicht bestätigt.")};

    const auto* failure = dynamic_cast<const ConnectFailure*>(&error);
    if (!failure || failure->kind() != ConnectFailure::Kind::loginRefused)
        return {Kind::unreachable, describe(error)};
    if (byPassword)
        return {Kind::passwordRejected, Tr::tr("Passwort abgelehnt. Bitte erneut eingeben.")};
    return {Kind::loginRefused, failure->description()};
}

/// Blocks. Without a record it is the device key.
SSHAuth loadKey(const std::optional<SSHKeyRef>& record)
{
    if (!record)
        return SSHAuth::deviceKey(DeviceKeyService::signingKey());
    try {
        return SSHAuth::key(KeyStore::loadKey(record->id));
    } catch (const std::exception& error) {
        // Names the key along with the cause, since this text reaches the user through fail().
        throw Error(Tr::tr("Key \"%1\": %2").arg(record->name, describe(error)));
    }
}

QCoro::Task<> forgetPassword(const QUuid& hostID)
{
    // The account text is made before this function returns, so the background work keeps no
    // reference to the host's ID.
    return inBackground([account = uuidString(hostID)] {
        try {
            KeyStore::remove(KeyStore::passwordService, account);
        } catch (const Error&) {
            // The next password that is remembered replaces it anyway.
        }
    });
}

// The answer to a trust question that comes up after its attempt has ended, as the task that
// askTOFU must return.
QCoro::Task<bool> refuse()
{
    co_return false;
}

// Holds copies and a QPointer rather than references, because it may go on after the connector or
// the context has ended. The caller gets the detected system even when there is no host to note it
// on.
QCoro::Task<DetectedOS> noteSystem(QCoro::Task<DetectedOS> detection, QUuid hostID, QPointer<ModelContext> context)
{
    const DetectedOS system = co_await detection;
    const auto host =
        context && system != DetectedOS::unknown ? StoreDedupe::current<Host>(*context, hostID) : std::optional<Host>();
    try {
        // Writes only when the value differs, so that connecting again to an unchanged server
        // leaves the store alone.
        if (host && host->detectedOSRaw != rawValue(system))
            context->update<Host>(host->id, [&](Host& stored) { stored.detectedOSRaw = rawValue(system); });
    } catch (const StoreError&) {
        // It is only a badge, and the next connect tries again.
    }
    co_return system;
}

} // namespace

HostConnector::HostConnector(ModelContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(connectTimeout);
    m_watchdog.callOnTimeout([this] {
        fail({Kind::noAnswer, Tr::tr("Zeitüberschreitung: keine Antwort nach %1 s.").arg(connectTimeout.count())});
    });
}

HostConnector::~HostConnector()
{
    cancel();
}

void HostConnector::start(const Host& host)
{
    const std::optional<Attempt> attempt = begin(host);
    if (!attempt)
        return;
    // A key host without a chosen key must be stopped here, because loadKey() would take the
    // missing record for the device key.
    if (host.authMethod() == AuthMethod::password)
        logInWithStoredPassword(*attempt);
    else if (host.authMethod() == AuthMethod::key && !attempt->settings.key)
        fail({Kind::incomplete, Tr::tr("Kein Key gewählt (Host oder Gruppe).")});
    else
        logInWithKey(*attempt);
}

void HostConnector::start(const Host& host, Secret password, bool remember)
{
    if (const std::optional<Attempt> attempt = begin(host))
        logInWithTypedPassword(*attempt, std::move(password), remember);
}

void HostConnector::answerTrust(bool trusted)
{
    // The promise is taken out of the member before it is resolved, so that a second answer, even
    // one given during resolve(), finds no open question.
    if (const auto answer = std::exchange(m_trustAnswer, std::nullopt)) {
        // The full time runs anew: if the server took 8 s up to the question, it has 20 s again
        // after the answer.
        m_watchdog.start();
        answer->resolve(trusted);
    }
}

void HostConnector::cancel()
{
    // The stop comes first, so that a coroutine woken by the refused trust question finds its
    // attempt over. The watchdog comes last, because answerTrust() starts it again when a question
    // was open.
    m_attempt.request_stop();
    answerTrust(false);
    m_watchdog.stop();
}

QCoro::Task<DetectedOS> HostConnector::detectSystem(const Connected& connection, const QUuid& hostID)
{
    return noteSystem(connection.detectOS(detectionSeconds), hostID, &m_context);
}

std::optional<HostConnector::Attempt> HostConnector::begin(const Host& host)
{
    cancel();
    // A stop cannot be taken back, so each attempt needs a new source. Tokens of earlier attempts
    // keep their stopped state.
    m_attempt = {};
    Attempt attempt{host, effectiveSettings(host, m_context), m_attempt.get_token()};
    // Whatever cannot be dialled fails before the keyring or the user are asked for a secret.
    if (attempt.settings.user.isEmpty())
        fail({Kind::incomplete, Tr::tr("Kein Benutzer eingetragen (Host oder Gruppe).")});
    else if (!isPortNumber(host.port))
        fail({Kind::incomplete, Tr::tr("Ungültiger Port: %1.").arg(host.port)});
    else
        return attempt;
    return std::nullopt;
}

QCoro::Task<> HostConnector::logInWithStoredPassword(Attempt attempt)
{
    std::optional<Secret> password;
    try {
        auto loading = inBackground([id = attempt.host.id] { return KeyStore::loadPassword(id); });
        password = co_await loading;
    } catch (const std::exception& error) {
        // Without a keyring the password can still be typed.
        if (!attempt.isOver())
            emit warning(describe(error));
    }
    if (attempt.isOver())
        co_return;
    // Lets dial() delete the password if the server refuses it. When none was found, the flag has
    // no effect.
    attempt.passwordIsStored = true;
    if (password)
        dial(attempt, SSHAuth::password(std::move(*password)));
    else
        fail({Kind::passwordMissing, {}});
}

QCoro::Task<> HostConnector::logInWithTypedPassword(Attempt attempt, Secret password, bool remember)
{
    try {
        if (remember) {
            auto saving = inBackground(
                [password, host = attempt.host] { KeyStore::savePassword(password, host.id, host.displayName()); });
            // Dialling waits for the saving; otherwise a quick refusal could delete the entry
            // before it is written, and the wrong password would stay.
            co_await saving;
            // Not reached when saving fails. The password is then still tried, but its refusal
            // deletes nothing from the keyring.
            attempt.passwordIsStored = true;
        }
    } catch (const std::exception& error) {
        if (!attempt.isOver())
            emit warning(Tr::tr("Passwort nicht gespeichert: %1").arg(describe(error)));
    }
    if (!attempt.isOver())
        dial(attempt, SSHAuth::password(std::move(password)));
}

QCoro::Task<> HostConnector::logInWithKey(Attempt attempt)
{
    // A host set to the device key ignores a key named in the settings; the empty record makes
    // loadKey() take the device key.
    const bool byDeviceKey = attempt.host.authMethod() == AuthMethod::secureEnclave;
    const std::optional<SSHKeyRef> record = byDeviceKey ? std::nullopt : attempt.settings.key;
    try {
        auto loading = inBackground([record] { return loadKey(record); });
        SSHAuth auth = co_await loading;
        if (!attempt.isOver())
            dial(attempt, std::move(auth));
    } catch (const std::exception& error) {
        if (!attempt.isOver())
            fail({Kind::incomplete, describe(error)});
    }
}

QCoro::Task<> HostConnector::dial(Attempt attempt, SSHAuth auth)
{
    const Host& host = attempt.host;
    // Asked now, because auth is moved into the options below and classify() needs the answer
    // afterwards.
    const bool byPassword = auth.isPassword();
    m_watchdog.start();
    emit dialing(QString("%1@%2:%3").arg(attempt.settings.user, host.address, QString::number(host.port)));

    std::optional<Connected> connection;
    std::optional<ConnectProblem> problem;
    try {
        ConnectOptions options{host.address, host.port, attempt.settings.user, std::move(auth)};
        options.knownHosts = KeyService::knownHostRecords(knownHostsPattern(host), m_context);
        // The token is tested before this object is used: the connect may still run when the
        // connector is gone, and the destructor has requested the stop by then.
        options.askTOFU = [this, stop = attempt.stop](const QString& pattern, const HostKeyInfo& key) {
            return stop.stop_requested() ? refuse() : askTrust(pattern, key);
        };
        options.legacyAlgorithms = host.legacyAlgorithms;
        options.timeoutSeconds = socketTimeoutSeconds;
        options.cancellation = attempt.stop;
        auto connecting = SSHConnector::connect(std::move(options));
        connection = co_await connecting;
    } catch (const std::exception& error) {
        // Kept for after the block, because a catch handler may not contain co_await and a
        // rejected password still has to be deleted.
        problem = classify(error, byPassword);
    }
    // A connection that comes about after the cancel is dropped here without a signal, and its new
    // host key is not stored.
    if (attempt.isOver())
        co_return;
    m_watchdog.stop();

    if (connection) {
        if (connection->newKnownHost)
            storeTrustedKey(*connection->newKnownHost);
        emit established(*connection);
        co_return;
    }
    if (problem->kind == Kind::passwordRejected && attempt.passwordIsStored) {
        // Awaited, so that it cannot overtake the saving of the next password.
        auto forgetting = forgetPassword(host.id);
        co_await forgetting;
    }
    // The user may have cancelled or started again while the password was being deleted.
    if (!attempt.isOver())
        fail(*problem);
}

QCoro::Task<bool> HostConnector::askTrust(const QString& pattern, const HostKeyInfo& key)
{
    // An older question is refused first, since emplace() would otherwise destroy its promise
    // unanswered. That may start the watchdog, so it is stopped only afterwards.
    answerTrust(false);
    m_watchdog.stop();
    // Fetched before the signal: a handler may answer at once, and that empties m_trustAnswer.
    auto answer = m_trustAnswer.emplace().result();
    emit trustRequested(pattern, key);
    return answer;
}

void HostConnector::storeTrustedKey(const KnownHostRecord& record)
{
    try {
        KeyService::addKnownHost(record, m_context);
    } catch (const std::exception& error) {
        emit warning(Tr::tr("Host-Key nicht gespeichert: %1").arg(describe(error)));
    }
}

void HostConnector::fail(ConnectProblem problem)
{
    // The attempt ends before the signal, so that a handler may call start() right away. In the
    // other order this cancel() would stop the new attempt.
    cancel();
    emit failed(problem);
}

} // namespace qm
