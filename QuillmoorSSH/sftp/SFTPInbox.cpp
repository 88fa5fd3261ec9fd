#include "QuillmoorSSH/sftp/SFTPInbox.h"

#include "QuillmoorSSH/sftp/SFTPError.h"
#include "QuillmoorSSH/sftp/SFTPProtocol.h"

namespace qm {

namespace {

/// A type byte and a request id or version.
constexpr quint32 shortestPacket = 5;
constexpr quint32 longestPacket = 1 << 20;

} // namespace

/// One awaited reply, which is an empty packet when the session has ended.
class SFTPInbox::Ticket {
public:
    Ticket(std::shared_ptr<SFTPInbox> inbox, quint32 id, std::future<QByteArray> reply, Deadline deadline)
        : m_inbox(std::move(inbox)),
          m_id(id),
          m_reply(std::move(reply)),
          m_deadline(deadline)
    {
    }
    ~Ticket() { m_inbox->forget(m_id); }

    bool isReady() const { return m_reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    QByteArray wait()
    {
        if (m_reply.wait_until(m_deadline) != std::future_status::ready)
            throw SFTPError::timeout();
        QByteArray packet = m_reply.get();
        if (packet.isEmpty())
            throw SFTPError::closed();
        return packet;
    }

private:
    const std::shared_ptr<SFTPInbox> m_inbox;
    const quint32 m_id;
    std::future<QByteArray> m_reply;
    const Deadline m_deadline;
};

void SFTPInbox::receive(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && !m_derailed) {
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
    if (!std::exchange(m_greeted, true)) {
        m_greeting.resolve(std::move(packet));
        return;
    }
    WireReader in(packet);
    in.byte();
    std::unique_lock lock(m_mutex);
    auto waiting = m_waiting.extract(in.uint32());
    lock.unlock();
    if (waiting)
        waiting.mapped().set_value(std::move(packet));
}

void SFTPInbox::end(std::exception_ptr cause)
{
    m_greeting.reject(cause ? cause : std::make_exception_ptr(SFTPUnavailable()));
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    for (auto& [id, reply] : std::exchange(m_waiting, {}))
        reply.set_value({});
}

SFTPInbox::Expected SFTPInbox::expect(Deadline deadline)
{
    std::promise<QByteArray> reply;
    const std::lock_guard lock(m_mutex);
    const quint32 id = m_nextId++;
    const auto ticket = std::make_shared<Ticket>(shared_from_this(), id, reply.get_future(), deadline);
    if (m_ended)
        reply.set_value({});
    else
        m_waiting.emplace(id, std::move(reply));
    return {id, {[ticket] { return ticket->wait(); }, [ticket] { return ticket->isReady(); }}};
}

void SFTPInbox::forget(quint32 id)
{
    const std::lock_guard lock(m_mutex);
    m_waiting.erase(id);
}

} // namespace qm
