/*
 * Cuts the server's byte stream into length-prefixed packets and passes each reply to the waiter
 * registered under its request id. expect() registers a slot and returns a Pending backed by a
 * ticket; receive() gathers a packet, and deliver() takes the slot out of the map and fills it.
 * end() fills the slots still waiting with an empty packet, which wait() turns into an exception.
 * The map, the id counter and the ended flag are shared under m_mutex. The request must be sent
 * after expect(), or a quick reply would find no slot and be dropped.
 */
#include "QuillmoorSSH/sftp/SFTPInbox.h"

#include "QuillmoorSSH/sftp/SFTPError.h"
#include "QuillmoorSSH/sftp/SFTPProtocol.h"

#include <condition_variable>
#include <optional>

namespace qm {

namespace {

/// A type byte and a request id or version.
constexpr quint32 shortestPacket = 5;
// A greater length, above 1,048,576 bytes, ends the session before memory is reserved for it.
constexpr quint32 longestPacket = 1 << 20;

} // namespace

/// Where one reply is left for its waiter, which is an empty packet when the session has ended. A promise would do,
/// but it makes a system call for every reply, on the connection's thread, whether anybody waits or not.
class SFTPInbox::Slot {
public:
    void fill(QByteArray packet)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_packet = std::move(packet);
            m_isFilled = true;
        }
        m_filled.notify_one();
    }

    bool isFilled() const
    {
        const std::lock_guard lock(m_mutex);
        return m_isFilled;
    }

    /// Gives the packet, or nothing when the deadline has passed first.
    std::optional<QByteArray> take(Deadline deadline)
    {
        std::unique_lock lock(m_mutex);
        if (!m_filled.wait_until(lock, deadline, [this] { return m_isFilled; }))
            return std::nullopt;
        // The packet is moved out, so a slot can be taken from once.
        return std::move(m_packet);
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_filled;
    QByteArray m_packet;
    bool m_isFilled = false;
};

// Shared by both closures of a Pending. When the last of them goes, an unanswered request is
// withdrawn from the map, so abandoned waits do not pile up there.
class SFTPInbox::Ticket {
public:
    Ticket(std::shared_ptr<SFTPInbox> inbox, quint32 id, std::shared_ptr<Slot> slot, MovingDeadline deadline)
        : m_inbox(std::move(inbox)),
          m_id(id),
          m_slot(std::move(slot)),
          m_deadline(std::move(deadline))
    {
    }
    ~Ticket()
    {
        // Should the reply arrive between this check and forget(), erasing an id that is gone does
        // nothing.
        if (!m_slot->isFilled())
            m_inbox->forget(m_id);
    }

    bool isReady() const { return m_slot->isFilled(); }

    QByteArray wait()
    {
        std::optional<QByteArray> packet;
        for (Deadline deadline = m_deadline->load(); !(packet = m_slot->take(deadline));) {
            // An expiry counts only if the deadline has not been moved meanwhile. Waiting until
            // second 10 while the owner moves it to 25, take() gives nothing at 10, and the loop
            // waits again until 25.
            if (m_deadline->load() <= deadline)
                throw SFTPError::timeout();
            deadline = m_deadline->load();
        }
        // A real packet has at least five bytes, so an empty one can only mean the end of the
        // session.
        if (packet->isEmpty())
            throw SFTPError::closed();
        return std::move(*packet);
    }

private:
    const std::shared_ptr<SFTPInbox> m_inbox;
    const quint32 m_id;
    const std::shared_ptr<Slot> m_slot;
    const MovingDeadline m_deadline;
};

void SFTPInbox::receive(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && !m_derailed) {
        // Zero means that a length field comes next, which may itself arrive in parts: with 3 of
        // its bytes held and 10 at hand, one is taken and nine are left for the packet.
        if (m_missing == 0) {
            const qsizetype taken = std::min(qsizetype(m_lengthField.size()) - m_lengthBytes, bytes.size());
            std::copy_n(bytes.data(), taken, m_lengthField.data() + m_lengthBytes);
            m_lengthBytes += taken;
            bytes = bytes.sliced(taken);
            if (m_lengthBytes < qsizetype(m_lengthField.size()))
                return;
            m_lengthBytes = 0;
            const quint32 length = WireReader(QByteArrayView(m_lengthField.data(), m_lengthField.size())).uint32();
            if (length < shortestPacket || length > longestPacket) {
                // There is no telling where the next packet begins.
                m_derailed = true;
                return end(std::make_exception_ptr(SFTPError::malformed()));
            }
            m_packet.reserve(length);
            m_missing = length;
        }
        const qsizetype taken = std::min(m_missing, bytes.size());
        m_packet.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        m_missing -= taken;
        if (m_missing == 0)
            deliver(std::exchange(m_packet, {}));
    }
}

void SFTPInbox::deliver(QByteArray packet)
{
    // The first packet has a version where replies have a request id, so it must not be looked up
    // in the map.
    if (!std::exchange(m_greeted, true)) {
        m_greeting.resolve(std::move(packet));
        return;
    }
    WireReader in(packet);
    in.byte();
    std::unique_lock lock(m_mutex);
    // Whoever takes the slot out of the map under the lock is the one to fill it, so deliver() and
    // end() cannot both do so.
    auto waiting = m_waiting.extract(in.uint32());
    lock.unlock();
    if (waiting)
        waiting.mapped()->fill(std::move(packet));
}

void SFTPInbox::end(std::exception_ptr cause)
{
    // The cause reaches the greeting alone; waiting replies fail with SFTPError::closed() whatever
    // ended the session.
    m_greeting.reject(cause ? cause : std::make_exception_ptr(SFTPUnavailable()));
    const std::lock_guard lock(m_mutex);
    // Set under the lock that also empties the map: a concurrent expect() either has its slot
    // filled below or sees the flag and fills it itself.
    m_ended = true;
    for (auto& [id, slot] : std::exchange(m_waiting, {}))
        slot->fill({});
}

SFTPInbox::Expected SFTPInbox::expect(Deadline deadline)
{
    return expect(std::make_shared<const std::atomic<Deadline>>(deadline));
}

SFTPInbox::Expected SFTPInbox::expect(MovingDeadline deadline)
{
    const auto slot = std::make_shared<Slot>();
    const std::lock_guard lock(m_mutex);
    const quint32 id = m_nextId++;
    const auto ticket = std::make_shared<Ticket>(shared_from_this(), id, slot, std::move(deadline));
    if (m_ended)
        slot->fill({});
    else
        m_waiting.emplace(id, slot);
    return {id, {[ticket] { return ticket->wait(); }, [ticket] { return ticket->isReady(); }}};
}

void SFTPInbox::forget(quint32 id)
{
    const std::lock_guard lock(m_mutex);
    m_waiting.erase(id);
}

} // namespace qm
