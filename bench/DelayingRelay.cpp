/*
 * Carries TCP bytes between a client and a local port and holds each chunk back for half the round
 * trip. One thread accepts connections and copies client to server itself, while a second thread
 * per connection copies the other way through the same function. The end of input in one direction
 * is passed on only after the chunks still queued have been sent.
 */
#include "bench/DelayingRelay.h"

#include "QuillmoorPlatform/base/Error.h"
#include "tests/support/TestServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <deque>

namespace qm::bench {

namespace {

using Clock = std::chrono::steady_clock;

/// A socket that is bound or connected, as `attach` says, to a port of the loopback address.
UniqueFd loopbackSocket(int port, int (*attach)(int, const sockaddr*, socklen_t))
{
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
    if (attach(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw Error(systemErrorText(errno));
    return socket;
}

void forward(int from, int to, Clock::duration delay)
{
    const int on = 1;
    ::setsockopt(to, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Every chunk gets the same delay, so the queue is ordered by due time and only its front has
    // to be checked.
    std::deque<std::pair<Clock::time_point, QByteArray>> underWay;
    QByteArray buffer(256 << 10, Qt::Uninitialized);
    for (pollfd input{from, POLLIN}; input.fd >= 0 || !underWay.empty();) {
        const auto left = underWay.empty() ? std::chrono::seconds(1) : underWay.front().first - Clock::now();
        // With 25 ms left this is 25,000,000 ns, and for an overdue chunk it is 0. The cap keeps
        // the value a valid tv_nsec, as tv_sec stays 0. Once input has ended the descriptor is -1,
        // which ppoll ignores, so the call merely sleeps.
        const timespec limit{0, std::clamp<long>(std::chrono::nanoseconds(left).count(), 0, 999'999'999)};
        if (::ppoll(&input, 1, &limit, nullptr) > 0) {
            if (const ssize_t got = ::read(from, buffer.data(), buffer.size()); got > 0)
                underWay.emplace_back(Clock::now() + delay, buffer.first(got));
            else
                input.fd = -1;
        }
        for (; !underWay.empty() && underWay.front().first <= Clock::now(); underWay.pop_front())
            ::send(to, underWay.front().second.constData(), underWay.front().second.size(), MSG_NOSIGNAL);
    }
    ::shutdown(to, SHUT_WR);
}

} // namespace

DelayingRelay::DelayingRelay(int targetPort, std::chrono::milliseconds roundTrip) : m_port(test::freePort())
{
    m_listener = loopbackSocket(m_port, ::bind);
    ::listen(m_listener.get(), 4);
    m_thread = std::jthread([=, this] {
        while (const UniqueFd client{::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC)}) {
            const UniqueFd server = loopbackSocket(targetPort, ::connect);
            // Declared after both sockets, so it is joined before either closes. A round trip of
            // 80 ms gives 40 ms each way.
            const std::jthread back(forward, server.get(), client.get(), roundTrip / 2);
            forward(client.get(), server.get(), roundTrip / 2);
        }
    });
}

// The shutdown makes a waiting accept4 fail, which ends the loop. m_thread is declared last, so it
// is joined before m_listener closes.
DelayingRelay::~DelayingRelay()
{
    ::shutdown(m_listener.get(), SHUT_RDWR);
}

} // namespace qm::bench
