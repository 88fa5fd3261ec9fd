#pragma once

#include "QuillmoorSSH/connection/DetectedOS.h"
#include "QuillmoorSSH/connection/SSHClient.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"
#include "QuillmoorSSH/openssh/KnownHostRecord.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace qm {

class SFTPClient;

/// The result of a connect. Copies share the connection, which ends with the last holder of its client.
struct Connected {
    std::shared_ptr<SSHClient> client;
    std::optional<HostKeyInfo> hostKey;
    /// The key that the user trusted during this connect, for the caller to store.
    std::optional<KnownHostRecord> newKnownHost;

    /// Asks the server what system it runs. Never fails: no answer in time is DetectedOS::unknown. The task needs
    /// this object only to start.
    QCoro::Task<DetectedOS> detectOS(double seconds) const;
    /// Starts the server's SFTP subsystem; no answer in time is SFTPUnavailable. The task needs this object only to
    /// start.
    QCoro::Task<std::shared_ptr<SFTPClient>> openSFTP(double seconds) const;
};

} // namespace qm
