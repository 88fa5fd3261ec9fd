/*
 * Turns a host name and a port into a connected, non-blocking socket. connectTcp() checks the
 * port, resolves the name under the deadline, and then feeds the addresses one by one into a Race,
 * in the order the resolver gave. Between two of them it waits for the connects already under way,
 * so an address that stays silent delays the next only by the head start. The first connect to
 * succeed wins, and those still in the Race are dropped with it.
 */
#include "QuillmoorSSH/connection/TcpConnect.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/connection/ConnectDeadline.h"
#include "QuillmoorSSH/connection/ConnectErrors.h"

#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

namespace qm {

namespace {

using Addresses = std::shared_ptr<addrinfo>;

/// How long an address has to itself before the next one is tried beside it (RFC 8305).
constexpr std::chrono::milliseconds headStart(250);

Addresses lookUp(const QString& host, qint64 port)
{
    const addrinfo hints{.ai_flags = AI_NUMERICSERV, .ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return nullptr;
    return {found, freeaddrinfo};
}

/// Connects that are under way side by side.
class Race {
public:
    void enter(const addrinfo& address)
    {
        UniqueFd socket(::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        // A non-blocking connect normally reports EINPROGRESS here; its real outcome is read later
        // in next().
        if (socket && (::connect(socket.get(), address.ai_addr, address.ai_addrlen) == 0 || errno == EINPROGRESS))
            m_sockets.push_back(std::move(socket));
        else
            noteFailure(errno);
    }

    /// Waits until one of them ends, and gives its socket if it stands.
    UniqueFd next(const ConnectDeadline& deadline, QDeadlineTimer patience)
    {
        std::vector<pollfd> descriptors;
        descriptors.reserve(m_sockets.size());
        for (const UniqueFd& socket : m_sockets)
            descriptors.push_back({socket.get(), POLLOUT});
        const int index = deadline.wait(descriptors, patience);
        if (index < 0)
            return {};

        // The socket leaves the list whatever its outcome, or a failed one would be polled again
        // and isEmpty() would never end the loop in connectTcp().
        UniqueFd socket = std::move(m_sockets[index]);
        m_sockets.erase(m_sockets.begin() + index);
        int code = 0;
        socklen_t size = sizeof code;
        // POLLOUT only tells that the connect has ended; SO_ERROR tells how.
        getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &code, &size);
        if (code == 0)
            return socket;
        noteFailure(code);
        return {};
    }

    bool isEmpty() const { return m_sockets.empty(); }
    int failure() const { return m_failure; }

private:
    /// That the host refused says more than that its other address family has no route.
    void noteFailure(int code)
    {
        // ECONNREFUSED stays once noted, otherwise the latest code wins: refused and then
        // ENETUNREACH still reports refused.
        if (m_failure != ECONNREFUSED)
            m_failure = code;
    }

    std::vector<UniqueFd> m_sockets;
    int m_failure = 0;
};

} // namespace

bool isPortNumber(qint64 port)
{
    return port >= 1 && port <= 65535;
}

UniqueFd connectTcp(const QString& host, qint64 port, const ConnectDeadline& deadline)
{
    if (!isPortNumber(port))
        throw ConnectFailure::other(Tr::tr("Ungültiger Port: %1.").arg(port));
    const Addresses addresses = deadline.run([host, port] { return lookUp(host, port); });
    if (!addresses)
        throw ConnectFailure::other(Tr::tr("Adresse „%1“ nicht gefunden.").arg(host));

    Race race;
    // With two addresses, the second enters after 250 ms of silence, or at once when the first
    // fails sooner. After the last one the patience is unlimited and only the deadline bounds the
    // wait.
    for (const addrinfo* untried = addresses.get(); untried || !race.isEmpty();) {
        if (untried)
            race.enter(*std::exchange(untried, untried->ai_next));
        if (race.isEmpty())
            continue;
        if (UniqueFd socket = race.next(deadline, untried ? QDeadlineTimer(headStart) : QDeadlineTimer::Forever)) {
            const int on = 1;
            setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return socket;
        }
    }
    throw ConnectFailure::fromSystem(race.failure());
}

} // namespace qm
