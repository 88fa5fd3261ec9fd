/*
 * Speaks SFTP version 3 with a server, turning a method call into one packet and the reply into a
 * typed result. A session begins with start(), which exchanges versions before a client exists.
 * After that, a method has the inbox expect a reply, writes the packet under the id this yields
 * and hands back a Pending. The reply is received and parsed only when its wait function is
 * called, so a refusal by the server surfaces there and not at the call. A packet that ends too
 * early raises WireError while it is read and comes out as SFTPError.
 */
#include "QuillmoorSSH/sftp/SFTPClient.h"

#include "QuillmoorSSH/sftp/SFTPError.h"

namespace qm {

namespace {

constexpr quint32 protocolVersion = 3;
constexpr char posixRenameExtension[] = "posix-rename@openssh.com";

QByteArray packet(SFTPPacket type, quint32 id, const std::function<void(WireWriter&)>& fields)
{
    WireWriter out;
    // Holds four bytes for the length, which is filled in once the size is known. Without fields
    // the packet has nine bytes and a length of 5: one for the type and four for the id.
    const qsizetype start = out.beginString();
    out.byte(quint8(type)).uint32(id);
    fields(out);
    out.endString(start);
    return out.take();
}

/// Leaves the reader at the fields of a reply of the wanted type. Any other reply, and a status of failure, is thrown.
void readHeader(WireReader& in, SFTPPacket wanted)
{
    const auto type = SFTPPacket(in.byte());
    // Skips the id; in a version reply the server's version stands in its place.
    in.uint32();
    if (type == SFTPPacket::status) {
        // Old servers send the code alone.
        if (const quint32 code = in.uint32(); code != 0)
            throw SFTPError::fromStatus(code, in.atEnd() ? QString() : QString::fromUtf8(in.string()));
    }
    // A status of 0 gets this far too, and is malformed where data, a handle or names were wanted.
    if (type != wanted)
        throw SFTPError::malformed();
}

// Wraps the wait function instead of waiting, so parse runs when the caller waits. The packet is
// gone once that returns, so parse has to give values that own their bytes, not views from the
// reader.
template <typename Parse>
auto parsed(Pending<QByteArray> reply, SFTPPacket wanted, Parse parse)
{
    const auto wait = [receive = std::move(reply.wait), wanted, parse] {
        const QByteArray bytes = receive();
        try {
            WireReader in(bytes);
            readHeader(in, wanted);
            return parse(in);
        } catch (const WireError&) {
            throw SFTPError::malformed();
        }
    };
    return Pending<decltype(wait())>{wait, std::move(reply.isReady)};
}

// Has to be the outer wrapper, as the end of the file reaches it as an exception from the inner
// wait. Other errors pass through.
template <typename T>
Pending<T> emptyAtEnd(Pending<T> pending)
{
    pending.wait = [wait = std::move(pending.wait)] {
        try {
            return wait();
        } catch (const SFTPError& error) {
            if (error.kind() != SFTPError::Kind::endOfFile)
                throw;
            return T();
        }
    };
    return pending;
}

/// The data of a reply, left in the packet's own memory: on a download that saves a copy of nearly every byte.
Pending<QByteArray> asData(Pending<QByteArray> reply, quint32 count)
{
    const auto wait = [receive = std::move(reply.wait), count] {
        QByteArray packet = receive();
        QByteArrayView data;
        try {
            WireReader in(packet);
            readHeader(in, SFTPPacket::data);
            data = in.string();
        } catch (const WireError&) {
            throw SFTPError::malformed();
        }
        if (data.size() > count)
            throw SFTPError::malformed();
        // The view becomes an offset before the packet changes, as its pointer may not outlast
        // that. With 100 bytes of data, the type, id and length before them take 9, so the packet
        // is cut to 109 bytes and then loses its first 9.
        const qsizetype start = data.data() - packet.constData();
        packet.truncate(start + data.size());
        packet.remove(0, start);
        return packet;
    };
    return Pending<QByteArray>{wait, std::move(reply.isReady)};
}

// Nothing is left to parse, since readHeader() has already thrown for any code but 0.
Pending<void> asStatus(Pending<QByteArray> reply)
{
    return parsed(std::move(reply), SFTPPacket::status, [](WireReader&) {});
}

Pending<QByteArray> asHandle(Pending<QByteArray> reply)
{
    return parsed(std::move(reply), SFTPPacket::handle, [](WireReader& in) { return in.string().toByteArray(); });
}

std::vector<SFTPName> readNames(WireReader& in)
{
    std::vector<SFTPName> names;
    // No memory is reserved by the server's count; one that is too high ends in a WireError when
    // the packet runs out.
    for (quint32 count = in.uint32(); count > 0; --count) {
        const QByteArrayView name = in.string();
        in.string(); // The line of "ls -l".
        names.push_back({name.toByteArray(), SFTPAttributes::read(in)});
    }
    return names;
}

} // namespace

QCoro::Task<std::shared_ptr<SFTPClient>> SFTPClient::start(Send send, std::shared_ptr<SFTPInbox> inbox)
{
    // Asked for before the init packet goes out, so that the wait is set up before the server can
    // answer.
    auto greeting = inbox->greeting();
    send(packet(SFTPPacket::init, protocolVersion, [](WireWriter&) {}));
    const QByteArray answer = co_await greeting;
    co_return std::make_shared<SFTPClient>(std::move(send), std::move(inbox), answer);
}

SFTPClient::SFTPClient(Send send, std::shared_ptr<SFTPInbox> inbox, const QByteArray& greeting)
    : m_send(std::move(send)),
      m_inbox(std::move(inbox))
{
    try {
        WireReader in(greeting);
        readHeader(in, SFTPPacket::version);
        // Extensions come as pairs of name and data, up to the end of the packet; the data is
        // skipped.
        while (!in.atEnd()) {
            m_offersPosixRename |= in.string().toByteArray() == posixRenameExtension;
            in.string();
        }
    } catch (const WireError&) {
        throw SFTPError::malformed();
    }
}

Pending<QByteArray> SFTPClient::request(SFTPPacket type, Deadline deadline,
                                        const std::function<void(WireWriter&)>& fields)
{
    // expect() has to run first: it gives the id that the packet carries, and the reply is
    // expected before the server can send it.
    return send(type, m_inbox->expect(deadline), fields);
}

Pending<QByteArray> SFTPClient::send(SFTPPacket type, SFTPInbox::Expected expected,
                                     const std::function<void(WireWriter&)>& fields)
{
    // Nothing goes out once the session has ended.
    if (!expected.reply.isReady())
        m_send(packet(type, expected.id, fields));
    return std::move(expected.reply);
}

Pending<QByteArray> SFTPClient::request(SFTPPacket type, Deadline deadline, const QByteArray& onlyField)
{
    return request(type, deadline, [&](WireWriter& out) { out.string(onlyField); });
}

Pending<QByteArray> SFTPClient::open(const QByteArray& path, quint32 flags, const SFTPAttributes& attributes,
                                     Deadline deadline)
{
    // The lambda may capture by reference because packet() runs it before request() returns. Parse
    // functions run later, at the wait, and must not do so.
    return asHandle(request(SFTPPacket::open, deadline,
                            [&](WireWriter& out) { attributes.write(out.string(path).uint32(flags)); }));
}

Pending<QByteArray> SFTPClient::read(const QByteArray& handle, quint64 offset, quint32 count, Deadline deadline)
{
    const auto fields = [&](WireWriter& out) { out.string(handle).uint64(offset).uint32(count); };
    return emptyAtEnd(asData(request(SFTPPacket::read, deadline, fields), count));
}

Pending<void> SFTPClient::write(const QByteArray& handle, quint64 offset, QByteArrayView data, Deadline deadline)
{
    return asStatus(
        request(SFTPPacket::write, deadline, [&](WireWriter& out) { out.string(handle).uint64(offset).string(data); }));
}

Pending<void> SFTPClient::close(const QByteArray& handle, Deadline deadline)
{
    return asStatus(request(SFTPPacket::close, deadline, handle));
}

Pending<QByteArray> SFTPClient::opendir(const QByteArray& path, Deadline deadline)
{
    return asHandle(request(SFTPPacket::opendir, deadline, path));
}

Pending<std::vector<SFTPName>> SFTPClient::readdir(const QByteArray& handle, SFTPInbox::MovingDeadline deadline)
{
    // Calls expect() itself because request() takes a Deadline and not a MovingDeadline.
    const Pending<QByteArray> reply =
        send(SFTPPacket::readdir, m_inbox->expect(std::move(deadline)), [&](WireWriter& out) { out.string(handle); });
    return emptyAtEnd(parsed(reply, SFTPPacket::name, readNames));
}

Pending<SFTPAttributes> SFTPClient::stat(const QByteArray& path, Deadline deadline)
{
    return parsed(request(SFTPPacket::stat, deadline, path), SFTPPacket::attrs, SFTPAttributes::read);
}

Pending<SFTPAttributes> SFTPClient::lstat(const QByteArray& path, Deadline deadline)
{
    return parsed(request(SFTPPacket::lstat, deadline, path), SFTPPacket::attrs, SFTPAttributes::read);
}

Pending<void> SFTPClient::setstat(const QByteArray& path, const SFTPAttributes& attributes, Deadline deadline)
{
    return asStatus(
        request(SFTPPacket::setstat, deadline, [&](WireWriter& out) { attributes.write(out.string(path)); }));
}

Pending<void> SFTPClient::fsetstat(const QByteArray& handle, const SFTPAttributes& attributes, Deadline deadline)
{
    return asStatus(
        request(SFTPPacket::fsetstat, deadline, [&](WireWriter& out) { attributes.write(out.string(handle)); }));
}

Pending<QByteArray> SFTPClient::realpath(const QByteArray& path, Deadline deadline)
{
    return parsed(request(SFTPPacket::realpath, deadline, path), SFTPPacket::name, [](WireReader& in) {
        // The reply is a list of names that must hold exactly one; what follows the path in it
        // stays unread.
        if (in.uint32() != 1)
            throw SFTPError::malformed();
        return in.string().toByteArray();
    });
}

Pending<void> SFTPClient::mkdir(const QByteArray& path, Deadline deadline)
{
    // The protocol has an attributes field here even when there is nothing to set.
    return asStatus(
        request(SFTPPacket::mkdir, deadline, [&](WireWriter& out) { SFTPAttributes().write(out.string(path)); }));
}

Pending<void> SFTPClient::rmdir(const QByteArray& path, Deadline deadline)
{
    return asStatus(request(SFTPPacket::rmdir, deadline, path));
}

Pending<void> SFTPClient::remove(const QByteArray& path, Deadline deadline)
{
    return asStatus(request(SFTPPacket::remove, deadline, path));
}

Pending<void> SFTPClient::rename(const QByteArray& from, const QByteArray& to, Deadline deadline)
{
    return asStatus(request(SFTPPacket::rename, deadline, [&](WireWriter& out) { out.string(from).string(to); }));
}

Pending<void> SFTPClient::posixRename(const QByteArray& from, const QByteArray& to, Deadline deadline)
{
    // An extended request names its extension before that extension's own fields. The caller has
    // to ask offersPosixRename() first, as nothing here does.
    const auto fields = [&](WireWriter& out) { out.string(posixRenameExtension).string(from).string(to); };
    return asStatus(request(SFTPPacket::extended, deadline, fields));
}

} // namespace qm
