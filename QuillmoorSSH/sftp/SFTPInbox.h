#pragma once

#include "QuillmoorPlatform/base/Pending.h"
#include "QuillmoorPlatform/base/Promise.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

namespace qm {

/// The receiving half of an SFTP session: it cuts the server's bytes into packets and hands each to whoever waits for
/// it. Replies that nobody waits for, or no longer, are dropped.
class SFTPInbox : public std::enable_shared_from_this<SFTPInbox> {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    /// A deadline that its owner may move on while replies are awaited, from the thread that waits.
    using MovingDeadline = std::shared_ptr<const std::atomic<Deadline>>;

    struct Expected {
        quint32 id;
        /// The packet from its type byte on. Throws SFTPError when the deadline passes or the session ends.
        Pending<QByteArray> reply;
    };

    /// Takes the next bytes of the server; one thread at a time.
    void receive(QByteArrayView bytes);
    /// Fails all that waits, now and later. Before the greeting, that fails with `cause`, or with SFTPUnavailable.
    void end(std::exception_ptr cause = {});

    /// The server's first packet, which carries its version. To be called once.
    QCoro::Task<QByteArray> greeting() const { return m_greeting.result(); }
    /// Makes ready for the reply to a request that is about to be sent with the id given here.
    Expected expect(Deadline deadline);
    Expected expect(MovingDeadline deadline);

private:
    class Slot;
    class Ticket;

    void deliver(QByteArray packet);
    void forget(quint32 id);

    /// Only receive() touches these. A packet is gathered in memory of its own, so that each byte is copied once.
    std::array<char, sizeof(quint32)> m_lengthField{};
    qsizetype m_lengthBytes = 0;
    QByteArray m_packet;
    qsizetype m_missing = 0;
    bool m_greeted = false;
    bool m_derailed = false;

    Promise<QByteArray> m_greeting;
    std::mutex m_mutex;
    std::unordered_map<quint32, std::shared_ptr<Slot>> m_waiting;
    quint32 m_nextId = 1;
    bool m_ended = false;
};

} // namespace qm
