#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"
#include "QuillmoorSSH/connection/ConnectErrors.h"

#include <libssh/libssh.h>

#include <functional>
#include <memory>

namespace qm {

class ConnectDeadline;
struct Algorithms;

/// A non-blocking libssh session on a connected socket. One thread uses it at a time.
class Transport {
public:
    Transport(UniqueFd socket, const QString& user, const Algorithms& algorithms, bool legacy);
    /// Takes leave of the server, without waiting for it.
    ~Transport();
    Q_DISABLE_COPY_MOVE(Transport)

    ssh_session session() const { return m_session.get(); }
    bool isBroken() const;
    /// Grows whenever something arrives.
    quint64 receivedBytes() const { return m_traffic.in_bytes; }
    bool isLegacy() const { return m_legacy; }

    void setOption(ssh_options_e option, const void* value);

    /// Exchanges keys and gives the key that the server has proven to own.
    HostKeyInfo handshake(const ConnectDeadline& deadline);

    /// Repeats a call of libssh while it answers `again`, sleeping in between, and gives its last answer.
    int complete(const std::function<int()>& call, int again, const ConnectDeadline& deadline);

    /// Has the kernel acknowledge at once. A server holds small packets back until then (Nagle's algorithm, which it
    /// turns off only when a session starts), and would lose 40 ms.
    void acknowledgeAtOnce();

    /// What libssh found wrong last.
    ConnectFailure failure() const;

private:
    /// Closes the socket unless libssh has: it does so after some failures and not after others, and by then the
    /// number may belong to another file.
    class LentSocket {
    public:
        explicit LentSocket(UniqueFd socket);
        ~LentSocket();

        int get() const { return m_fd.get(); }
        /// Takes note of the socket that libssh holds now. Once libssh has held ours, it lets go of it either on
        /// a failure, closing it, or when it disconnects, leaving it open.
        void track(socket_t held);

    private:
        enum class Holder { unknown, libssh, closedByLibssh };

        std::pair<dev_t, ino_t> identity() const;

        UniqueFd m_fd;
        std::pair<dev_t, ino_t> m_identity;
        Holder m_holder = Holder::unknown;
    };

    LentSocket m_socket;
    bool m_legacy;
    ssh_counter_struct m_traffic{};
    std::unique_ptr<ssh_session_struct, decltype(&ssh_free)> m_session;
};

} // namespace qm
