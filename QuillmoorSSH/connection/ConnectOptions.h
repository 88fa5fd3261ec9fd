#pragma once

#include "QuillmoorPlatform/base/Secret.h"
#include "QuillmoorSSH/connection/DeviceKey.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"
#include "QuillmoorSSH/openssh/KnownHostRecord.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <stop_token>
#include <variant>

namespace qm {

/// What a connection logs in with.
struct SSHAuth {
    std::variant<Secret, PrivateKeyMaterial, DeviceKey> credential;

    static SSHAuth key(PrivateKeyMaterial material) { return {std::move(material)}; }
    static SSHAuth password(Secret password) { return {std::move(password)}; }
    static SSHAuth deviceKey(DeviceKey key) { return {std::move(key)}; }

    bool isPassword() const { return std::holds_alternative<Secret>(credential); }
};

/// The input of one connect.
struct ConnectOptions {
    QString host;
    qint64 port = 22;
    QString user;
    SSHAuth auth;
    /// Only those with the host's pattern count.
    QList<KnownHostRecord> knownHosts;
    /// Asks the user whether to trust the key of an unknown server; runs on the thread that started the connect.
    /// Without it the answer is no.
    std::function<QCoro::Task<bool>(QString pattern, HostKeyInfo key)> askTOFU;
    bool legacyAlgorithms = false;
    /// For name lookup, connect, handshake and login together. It starts afresh after the user's answer.
    qint64 timeoutSeconds = 10;
    /// A stop ends the connect at once with ConnectFailure::Kind::cancelled. It does not answer an open askTOFU, and
    /// means nothing to a connection that stands.
    std::stop_token cancellation;
    /// After so much silence the server is asked for a sign of life; after twice as much more it counts as dead.
    double keepAliveSeconds = 15;
};

} // namespace qm
