#include "QuillmoorSSH/connection/DeviceKeyAgent.h"

#include "QuillmoorSSH/connection/ConnectDeadline.h"
#include "QuillmoorSSH/connection/ConnectErrors.h"
#include "QuillmoorSSH/openssh/WireReader.h"
#include "QuillmoorSSH/openssh/WireWriter.h"

#include <sys/socket.h>

#include <cerrno>

namespace qm {

namespace {

enum Message : quint8 { failure = 5, requestIdentities = 11, identities = 12, requestSignature = 13, signature = 14 };

/// Exactly so many bytes; none when the socket ends first.
QByteArray receive(const UniqueFd& socket, qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype filled = 0; filled < count;) {
        const ssize_t received = recv(socket.get(), bytes.data() + filled, count - filled, 0);
        if (received > 0)
            filled += received;
        else if (received == 0 || errno != EINTR)
            return {};
    }
    return bytes;
}

} // namespace

DeviceKeyAgent::DeviceKeyAgent(DeviceKey key, const ConnectDeadline& deadline)
    : m_key(std::move(key)),
      m_deadline(deadline)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw ConnectFailure::fromSystem(errno);
    m_socket.reset(ends[0]);
    m_clientSocket.reset(ends[1]);
    m_thread = std::thread(&DeviceKeyAgent::serve, this);
}

DeviceKeyAgent::~DeviceKeyAgent()
{
    stop();
}

void DeviceKeyAgent::finish()
{
    stop();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void DeviceKeyAgent::stop()
{
    shutdown(m_socket.get(), SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
}

void DeviceKeyAgent::serve()
{
    while (true) {
        const QByteArray length = receive(m_socket, sizeof(quint32));
        if (length.isEmpty())
            return;
        const QByteArray reply = WireWriter().string(answer(receive(m_socket, WireReader(length).uint32()))).take();
        send(m_socket.get(), reply.constData(), reply.size(), MSG_NOSIGNAL);
    }
}

QByteArray DeviceKeyAgent::answer(const QByteArray& request)
{
    try {
        WireReader reader(request);
        const quint8 type = reader.byte();
        if (type == requestIdentities)
            return WireWriter().byte(identities).uint32(1).string(m_key.publicKeyBlob()).string("").take();
        if (type == requestSignature && reader.string() == QByteArrayView(m_key.publicKeyBlob())) {
            const auto sign = [key = m_key, data = reader.string().toByteArray()] { return key.sign(data); };
            return WireWriter().byte(signature).string(m_deadline.run(sign)).take();
        }
    } catch (...) {
        m_failure = std::current_exception();
    }
    return WireWriter().byte(failure).take();
}

} // namespace qm
