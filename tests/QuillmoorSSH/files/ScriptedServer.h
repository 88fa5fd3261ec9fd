#pragma once

#include "QuillmoorSSH/files/SFTPFileBackend.h"
#include "QuillmoorSSH/sftp/SFTPClient.h"

#include <QProcess>

#include <mutex>

namespace qm::test {

/// OpenSSH's SFTP server for this machine's files, behind a script that can alter, withhold or invent its replies.
/// Everything happens within the client's call, so a reply that is not there at once never comes.
class ScriptedServer {
public:
    struct Request {
        SFTPPacket type;
        quint32 id;
        QByteArray fields;

        /// The path or handle that it is about.
        QByteArray subject() const { return WireReader(fields).string().toByteArray(); }
        /// Where a read or a write begins.
        quint64 offset() const
        {
            WireReader in(fields);
            in.string();
            return in.uint64();
        }
    };

    /// What becomes of a request that the script leaves alone.
    enum class Mode {
        faithful,
        /// Nothing is answered any more, as by a server that has hung.
        silent,
        /// Writes are confirmed and dropped, as by a full disk that does not say so.
        dropsWrites,
        /// Exclusive creation opens what is there, as by a server that ignores the flag.
        ignoresExclusive,
        /// Reads beyond the first chunk find the end of the file, however long it is.
        endsReadsEarly,
    };

    explicit ScriptedServer(bool offersPosixRename = true);
    ~ScriptedServer();

    /// Deals with a request and says true, or leaves it to the real server. It may change the mode for this request.
    std::function<bool(Request&)> script;
    Mode mode = Mode::faithful;
    /// The requests that went unanswered in silence.
    int unanswered = 0;
    std::shared_ptr<SFTPFileBackend> backend;

    /// Has the real server carry the request out, and gives its reply without sending it.
    QByteArray serve(const Request& request);
    void reply(const Request& request, SFTPPacket type, const QByteArray& fields);
    void replyStatus(const Request& request, quint32 code, const QByteArray& message = {});
    void replyNames(const Request& request, const std::vector<SFTPName>& names);
    /// Sends any bytes to the client, from any thread.
    void send(const QByteArray& bytes);
    void cut() { m_inbox->end(); }
    /// Stores a file as another client of the same server does, over a session of its own.
    static void writeAsAnotherClient(const QByteArray& path, const QByteArray& content);

private:
    void handle(const QByteArray& packet);
    QByteArray readPacket();

    QProcess m_process;
    const std::shared_ptr<SFTPInbox> m_inbox = std::make_shared<SFTPInbox>();
    std::mutex m_sending;
};

/// A backend on the rig's SSH server.
std::shared_ptr<SFTPFileBackend> backendOverSSH(const QString& identity = "server");

} // namespace qm::test
