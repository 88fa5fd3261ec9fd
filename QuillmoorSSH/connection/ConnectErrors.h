#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"

#include <QStringList>

namespace qm {

/// A connect failed for another reason than its host key. The description is ready to be shown.
class ConnectFailure : public Error {
public:
    enum class Kind { loginRefused, noCommonAlgorithms, noRoute, timeout, connectionRefused, cancelled, other };

    static ConnectFailure loginRefused();
    /// The text recommends the legacy algorithms unless they were on.
    static ConnectFailure noCommonAlgorithms(bool legacyAlgorithms);
    static ConnectFailure timeout();
    static ConnectFailure cancelled();
    /// For the errno value of a socket.
    static ConnectFailure fromSystem(int code);
    static ConnectFailure other(const QString& description);

    Kind kind() const { return m_kind; }

private:
    ConnectFailure(Kind kind, const QString& description);

    Kind m_kind;
};

/// The server's key is not the stored one, or the stored keys contradict each other.
class HostKeyMismatch : public Error {
public:
    HostKeyMismatch(QString host, QStringList storedFingerprints, HostKeyInfo presented, bool conflict);

    /// The known-host pattern.
    QString host;
    QStringList storedFingerprints;
    HostKeyInfo presented;
    bool conflict;
};

/// The user did not trust the key of an unknown server.
class HostKeyRejected : public Error {
public:
    explicit HostKeyRejected(HostKeyInfo presented);

    HostKeyInfo presented;
};

/// The connection ended under a channel that was still open.
class ConnectionLost : public Error {
public:
    ConnectionLost();
};

/// The server declined to open a channel, or to run the shell, command or subsystem on it.
class ChannelRefused : public Error {
public:
    ChannelRefused();
};

} // namespace qm
