#include "QuillmoorSSH/connection/Transport.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/connection/Algorithms.h"
#include "QuillmoorSSH/connection/ConnectDeadline.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/stat.h>

#include <cerrno>

namespace qm {

Transport::LentSocket::LentSocket(UniqueFd socket) : m_fd(std::move(socket)), m_identity(identity()) {}

// Once libssh has closed the socket another thread may have opened a file under the same number, so that number is
// not looked at again. Where it is unknown whether libssh took the socket at all, the file under it tells.
Transport::LentSocket::~LentSocket()
{
    if (m_holder == Holder::closedByLibssh || (m_holder == Holder::unknown && identity() != m_identity))
        std::ignore = m_fd.release();
}

void Transport::LentSocket::track(socket_t held)
{
    if (held == get())
        m_holder = Holder::libssh;
    else if (m_holder == Holder::libssh)
        m_holder = Holder::closedByLibssh;
}

std::pair<dev_t, ino_t> Transport::LentSocket::identity() const
{
    struct stat status {};
    fstat(m_fd.get(), &status);
    return {status.st_dev, status.st_ino};
}

Transport::Transport(UniqueFd socket, const QString& user, const Algorithms& algorithms, bool legacy)
    : m_socket(std::move(socket)),
      m_legacy(legacy),
      m_session(ssh_new(), ssh_free)
{
    if (!m_session)
        throw ConnectFailure::fromSystem(ENOMEM);
    const bool off = false;
    const int fd = m_socket.get();
    setOption(SSH_OPTIONS_PROCESS_CONFIG, &off);
    setOption(SSH_OPTIONS_KNOWNHOSTS, "/dev/null");
    setOption(SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    setOption(SSH_OPTIONS_FD, &fd);
    setOption(SSH_OPTIONS_USER, user.toUtf8().constData());
    setOption(SSH_OPTIONS_KEY_EXCHANGE, algorithms.keyExchanges.constData());
    setOption(SSH_OPTIONS_HOSTKEYS, algorithms.hostKeys.constData());
    setOption(SSH_OPTIONS_CIPHERS_C_S, algorithms.ciphers.constData());
    setOption(SSH_OPTIONS_CIPHERS_S_C, algorithms.ciphers.constData());
    setOption(SSH_OPTIONS_HMAC_C_S, algorithms.macs.constData());
    setOption(SSH_OPTIONS_HMAC_S_C, algorithms.macs.constData());
    setOption(SSH_OPTIONS_PUBLICKEY_ACCEPTED_TYPES, algorithms.userKeys.constData());
    setOption(SSH_OPTIONS_COMPRESSION, "none");
    ssh_set_counters(session(), &m_traffic, nullptr);
    ssh_set_blocking(session(), 0);
}

Transport::~Transport()
{
    m_socket.track(ssh_get_fd(session()));
    // Otherwise the farewell would wait for a poll that never comes.
    ssh_set_fd_towrite(session());
    ssh_disconnect(session());
}

bool Transport::isBroken() const
{
    return ssh_get_status(session()) & (SSH_CLOSED | SSH_CLOSED_ERROR);
}

void Transport::setOption(ssh_options_e option, const void* value)
{
    if (ssh_options_set(session(), option, value) != SSH_OK)
        throw failure();
}

HostKeyInfo Transport::handshake(const ConnectDeadline& deadline)
{
    const auto connect = [this] {
        const int answer = ssh_connect(session());
        m_socket.track(ssh_get_fd(session()));
        return answer;
    };
    ssh_key key = nullptr;
    if (complete(connect, SSH_AGAIN, deadline) != SSH_OK || ssh_get_server_publickey(session(), &key) != SSH_OK)
        throw failure();
    // libssh has made the socket blocking, and would hang in a large write to a server that has gone.
    fcntl(m_socket.get(), F_SETFL, O_NONBLOCK);

    char* blob = nullptr;
    ssh_pki_export_pubkey_base64(key, &blob);
    const auto presented = HostKeyInfo::parse(QString("%1 %2").arg(ssh_key_type_to_char(ssh_key_type(key)), blob));
    ssh_string_free_char(blob);
    ssh_key_free(key);
    if (!presented)
        throw failure();
    return *presented;
}

int Transport::complete(const std::function<int()>& call, int again, const ConnectDeadline& deadline)
{
    while (true) {
        if (const int answer = call(); answer != again)
            return answer;
        if (isBroken())
            throw failure();
        acknowledgeAtOnce();
        const bool wantsToWrite = ssh_get_poll_flags(session()) & SSH_WRITE_PENDING;
        deadline.wait({{m_socket.get(), short(wantsToWrite ? POLLIN | POLLOUT : POLLIN)}});
    }
}

void Transport::acknowledgeAtOnce()
{
    const int on = 1;
    setsockopt(m_socket.get(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// libssh tells its errors apart by text alone. How a text begins is its own; a server's words only come later.
ConnectFailure Transport::failure() const
{
    QString text = QString::fromUtf8(ssh_get_error(session()));
    if (text.startsWith("kex error") || text.startsWith("The key algorithm"))
        return ConnectFailure::noCommonAlgorithms(m_legacy);
    if (text.startsWith("Socket error"))
        return ConnectFailure::other(Tr::tr("Der Server hat die Verbindung beendet."));
    // The text ends up in a terminal.
    text.removeIf([](QChar c) { return !c.isPrint(); });
    return ConnectFailure::other(Tr::tr("Verbindung fehlgeschlagen: %1").arg(text));
}

} // namespace qm
