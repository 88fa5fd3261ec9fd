#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"
#include "QuillmoorSSH/connection/DeviceKey.h"

#include <exception>
#include <thread>

namespace qm {

class ConnectDeadline;

/// A private SSH agent that holds just the device key: the only way in which libssh takes a signature from outside.
/// It needs a thread because libssh blocks until the agent has answered.
class DeviceKeyAgent {
public:
    DeviceKeyAgent(DeviceKey key, const ConnectDeadline& deadline);
    ~DeviceKeyAgent();

    /// The end of the socket pair that is meant for libssh.
    UniqueFd takeClientSocket() { return std::move(m_clientSocket); }

    /// Ends the agent, and throws what has kept it from signing.
    void finish();

private:
    void stop();
    void serve();
    QByteArray answer(const QByteArray& request);

    DeviceKey m_key;
    const ConnectDeadline& m_deadline;
    UniqueFd m_socket;
    UniqueFd m_clientSocket;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace qm
