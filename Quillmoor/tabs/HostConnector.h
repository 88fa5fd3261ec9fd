#pragma once

#include "Quillmoor/store/Records.h"
#include "QuillmoorPlatform/base/Promise.h"
#include "QuillmoorPlatform/base/Secret.h"
#include "QuillmoorSSH/connection/Connected.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <stop_token>

namespace qm {

class ModelContext;
struct SSHAuth;

/// Why an attempt to reach a saved host has ended without a connection.
struct ConnectProblem {
    enum class Kind {
        /// The host has no user or no port that can be dialled, or its key cannot be had. Nothing was dialled.
        incomplete,
        /// The host logs in by password and none is stored. There is no text.
        passwordMissing,
        /// The stored password has been deleted. The text is the hint for the next prompt.
        passwordRejected,
        /// The server takes neither the key nor the device key.
        loginRefused,
        hostKeyChanged,
        hostKeyConflict,
        hostKeyDeclined,
        /// The watchdog has run out.
        noAnswer,
        /// Anything else; another try may well succeed.
        unreachable,
    };

    Kind kind;
    QString text;
};

/// The way from a saved host to a connection, which terminal tabs and file panes share: it gathers the user, the secret
/// and the known keys, puts the trust question, keeps time, and stores or deletes what the outcome calls for.
///
/// One attempt runs at a time. It ends with established() or failed(), the latter possibly before start() has returned.
/// An attempt that was cancelled or replaced signals nothing more.
class HostConnector : public QObject {
    Q_OBJECT

public:
    /// How long a server may take. Time spent waiting for the user or the keyring does not count.
    static constexpr std::chrono::seconds connectTimeout{20};

    explicit HostConnector(ModelContext& context, QObject* parent = nullptr);
    ~HostConnector() override;

    /// Connects with what the keyring holds for the host.
    void start(const Host& host);
    /// Connects with a password that the user has typed.
    void start(const Host& host, Secret password, bool remember);
    /// Does nothing unless a question is open.
    void answerTrust(bool trusted);
    void cancel();

    /// Finds out what the server runs and notes that on the host. Never fails, and outlives this object if need be.
    QCoro::Task<DetectedOS> detectSystem(const Connected& connection, const QUuid& hostID);

signals:
    /// Everything is at hand, and the server is being called as "user@address:port".
    void dialing(const QString& identity);
    void trustRequested(const QString& pattern, const qm::HostKeyInfo& key);
    void established(const qm::Connected& connection);
    void failed(const qm::ConnectProblem& problem);
    /// Something could not be read from or written to the keyring or the store. The attempt goes on.
    void warning(const QString& text);

private:
    struct Attempt;

    std::optional<Attempt> begin(const Host& host);
    QCoro::Task<> logInWithStoredPassword(Attempt attempt);
    QCoro::Task<> logInWithTypedPassword(Attempt attempt, Secret password, bool remember);
    QCoro::Task<> logInWithKey(Attempt attempt);
    QCoro::Task<> dial(Attempt attempt, SSHAuth auth);
    QCoro::Task<bool> askTrust(const QString& pattern, const HostKeyInfo& key);
    void storeTrustedKey(const KnownHostRecord& record);
    void fail(ConnectProblem problem);

    ModelContext& m_context;
    /// Stopped when the attempt is cancelled or replaced, or this object ends: its coroutines must not go on then.
    std::stop_source m_attempt;
    std::optional<Promise<bool>> m_trustAnswer;
    QTimer m_watchdog;
};

} // namespace qm
