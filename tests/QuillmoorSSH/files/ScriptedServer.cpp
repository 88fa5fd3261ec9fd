/*
 * Stands between an SFTP client and a real sftp-server process, within the client's own thread. A
 * packet that the client writes is taken apart and offered to the script, then treated as the mode
 * says, and otherwise carried out by the process. Replies go into the inbox that the client reads
 * from. The process is asked one thing at a time and its reply is read at once, so replies need no
 * matching.
 */
#include "tests/QuillmoorSSH/files/ScriptedServer.h"

#include "tests/QuillmoorSSH/connection/Connecting.h"

#include <QUuid>

namespace qm::test {

namespace {

// The length counts the type, the id and the fields but not itself: 9 bytes of fields give 14, and
// 18 bytes in all. In init and version packets the version takes the place of the id.
QByteArray framed(SFTPPacket type, quint32 id, const QByteArray& fields)
{
    return WireWriter().uint32(fields.size() + 5).byte(quint8(type)).uint32(id).bytes(fields).take();
}

// Clears one flag and keeps the path, the other flags and the attributes behind them.
ScriptedServer::Request withoutExclusiveFlag(ScriptedServer::Request request)
{
    WireReader in(request.fields);
    const QByteArray path = in.string().toByteArray();
    const quint32 flags = in.uint32() & ~SFTPOpenFlag::exclusive;
    request.fields = WireWriter().string(path).uint32(flags).bytes(in.rest().toByteArray()).take();
    return request;
}

} // namespace

ScriptedServer::ScriptedServer(bool offersPosixRename)
{
    m_process.start("/usr/lib/openssh/sftp-server", {});
    // The real greeting is read even if a bare one without extensions is sent, or it would be
    // taken for the next reply. It is sent before the client starts, so it is there when the
    // client looks.
    const QByteArray greeting = serve({SFTPPacket::init, 3});
    send(offersPosixRename ? greeting : framed(SFTPPacket::version, 3, {}));
    const auto client = await(SFTPClient::start([this](const QByteArray& packet) { handle(packet); }, m_inbox));
    backend = std::make_shared<SFTPFileBackend>(client, "Skript", QUuid::createUuid().toString(), [] {});
    // Replies arrive within the request's call, so there is nothing to wait for.
    backend->requestTimeout = 0;
}

ScriptedServer::~ScriptedServer()
{
    cut();
    // The end of its input makes the server exit.
    m_process.closeWriteChannel();
    m_process.waitForFinished();
}

void ScriptedServer::handle(const QByteArray& packet)
{
    WireReader in(QByteArrayView(packet).sliced(4));
    Request request{SFTPPacket(in.byte()), in.uint32(), in.rest().toByteArray()};
    // The greeting was sent in the constructor, so the client's own init gets no second one.
    if (request.type == SFTPPacket::init || (script && script(request)))
        return;
    if (mode == Mode::silent)
        ++unanswered;
    else if (mode == Mode::dropsWrites && request.type == SFTPPacket::write)
        replyStatus(request, 0);
    else if (mode == Mode::endsReadsEarly && request.type == SFTPPacket::read && request.offset() >= 32 << 10)
        replyStatus(request, 1);
    else if (mode == Mode::ignoresExclusive && request.type == SFTPPacket::open)
        send(serve(withoutExclusiveFlag(request)));
    else
        send(serve(request));
}

void ScriptedServer::writeAsAnotherClient(const QByteArray& path, const QByteArray& content)
{
    const ScriptedServer other;
    const auto writer = other.backend->openForWriting(path, 0644, FileBackend::IfExists::truncate);
    writer->write(content, 0);
    writer->close();
}

QByteArray ScriptedServer::serve(const Request& request)
{
    m_process.write(framed(request.type, request.id, request.fields));
    return readPacket();
}

QByteArray ScriptedServer::readPacket()
{
    const auto waitFor = [&](qint64 count) {
        while (m_process.bytesAvailable() < count) {
            if (!m_process.waitForReadyRead(-1))
                throw std::runtime_error("sftp-server has ended");
        }
    };
    waitFor(4);
    // Only peeked at, so that the packet is returned with its length in front, ready to be sent
    // on.
    const qint64 length = 4 + WireReader(m_process.peek(4)).uint32();
    waitFor(length);
    return m_process.read(length);
}

void ScriptedServer::reply(const Request& request, SFTPPacket type, const QByteArray& fields)
{
    send(framed(type, request.id, fields));
}

void ScriptedServer::replyStatus(const Request& request, quint32 code, const QByteArray& message)
{
    // The empty string at the end is the language tag.
    reply(request, SFTPPacket::status, WireWriter().uint32(code).string(message).string("").take());
}

void ScriptedServer::replyNames(const Request& request, const std::vector<SFTPName>& names)
{
    WireWriter out;
    out.uint32(names.size());
    // The empty string stands for the long form of the name, which the protocol puts before the
    // attributes.
    for (const auto& [name, attributes] : names)
        attributes.write(out.string(name).string(""));
    reply(request, SFTPPacket::name, out.take());
}

// The lock covers both parts, or bytes from another thread could land in the middle of a packet.
void ScriptedServer::send(const QByteArray& bytes)
{
    // In two parts, so that even the length is split.
    const std::lock_guard lock(m_sending);
    m_inbox->receive(bytes.left(3));
    m_inbox->receive(bytes.mid(3));
}

std::shared_ptr<SFTPFileBackend> backendOverSSH(const QString& identity)
{
    return await(SFTPFileBackend::open(connectTo(Rig::keyHost()), "Server", identity, 60));
}

} // namespace qm::test
