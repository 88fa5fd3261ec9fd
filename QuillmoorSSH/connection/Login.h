#pragma once

namespace qm {

class ConnectDeadline;
class Transport;
struct SSHAuth;

/// Logs in to a server whose key is trusted, or throws. A private key must have been decrypted.
void logIn(Transport& transport, const SSHAuth& auth, const ConnectDeadline& deadline);

} // namespace qm
