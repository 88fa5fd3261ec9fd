#pragma once

#include "QuillmoorSSH/connection/ConnectErrors.h"
#include "QuillmoorSSH/connection/ConnectOptions.h"
#include "QuillmoorSSH/connection/Connected.h"

namespace qm::SSHConnector {

/// Connects, checks the host key and only then logs in, all on other threads. Throws HostKeyMismatch,
/// HostKeyRejected, ConnectFailure, or the error of a key that cannot be decrypted or cannot sign.
QCoro::Task<Connected> connect(ConnectOptions options);

} // namespace qm::SSHConnector
