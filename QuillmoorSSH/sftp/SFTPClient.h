#pragma once

#include "QuillmoorSSH/sftp/SFTPInbox.h"
#include "QuillmoorSSH/sftp/SFTPProtocol.h"

#include <vector>

namespace qm {

/// A session of SFTP version 3, with one method per request. Each sends at once, from any thread; waiting for its
/// result throws SFTPError, at the latest when the deadline passes.
class SFTPClient {
public:
    using Deadline = SFTPInbox::Deadline;
    using Send = std::function<void(QByteArray bytes)>;

    /// Exchanges versions with a server that is reached by `send` and whose bytes are fed into `inbox`.
    static QCoro::Task<std::shared_ptr<SFTPClient>> start(Send send, std::shared_ptr<SFTPInbox> inbox);

    SFTPClient(Send send, std::shared_ptr<SFTPInbox> inbox, const QByteArray& greeting);

    /// Gives the handle of a file; the attributes are for one that is created.
    Pending<QByteArray> open(const QByteArray& path, quint32 flags, const SFTPAttributes& attributes,
                             Deadline deadline);
    /// Gives at most `count` bytes, and none at the end of the file.
    Pending<QByteArray> read(const QByteArray& handle, quint64 offset, quint32 count, Deadline deadline);
    /// Every server takes 32 KiB at once; many take no more.
    Pending<void> write(const QByteArray& handle, quint64 offset, QByteArrayView data, Deadline deadline);
    /// Gives up the handle of a file or a folder.
    Pending<void> close(const QByteArray& handle, Deadline deadline);

    /// Gives the handle of a folder.
    Pending<QByteArray> opendir(const QByteArray& path, Deadline deadline);
    /// Gives the folder's next names, unchecked, and none at its end.
    Pending<std::vector<SFTPName>> readdir(const QByteArray& handle, SFTPInbox::MovingDeadline deadline);

    /// Gives the attributes of what the path leads to.
    Pending<SFTPAttributes> stat(const QByteArray& path, Deadline deadline);
    /// Gives the attributes of the entry itself, also of a link.
    Pending<SFTPAttributes> lstat(const QByteArray& path, Deadline deadline);
    /// Changes the attributes that are present.
    Pending<void> setstat(const QByteArray& path, const SFTPAttributes& attributes, Deadline deadline);
    /// The same for an open file. Servers deal with the requests about one handle in the order they were sent.
    Pending<void> fsetstat(const QByteArray& handle, const SFTPAttributes& attributes, Deadline deadline);
    /// Gives the absolute path without links.
    Pending<QByteArray> realpath(const QByteArray& path, Deadline deadline);

    /// Creates a folder with the server's default mode.
    Pending<void> mkdir(const QByteArray& path, Deadline deadline);
    /// Removes an empty folder.
    Pending<void> rmdir(const QByteArray& path, Deadline deadline);
    /// Removes anything but a folder.
    Pending<void> remove(const QByteArray& path, Deadline deadline);
    /// Fails when the new path is taken.
    Pending<void> rename(const QByteArray& from, const QByteArray& to, Deadline deadline);
    /// Replaces what is at the new path; only for a server that offers it.
    Pending<void> posixRename(const QByteArray& from, const QByteArray& to, Deadline deadline);
    bool offersPosixRename() const { return m_offersPosixRename; }

    /// Fails every request that is open, and every later one.
    void end() { m_inbox->end(); }

private:
    Pending<QByteArray> request(SFTPPacket type, Deadline deadline, const std::function<void(WireWriter&)>& fields);
    Pending<QByteArray> send(SFTPPacket type, SFTPInbox::Expected expected,
                             const std::function<void(WireWriter&)>& fields);
    Pending<QByteArray> request(SFTPPacket type, Deadline deadline, const QByteArray& onlyField);

    const Send m_send;
    const std::shared_ptr<SFTPInbox> m_inbox;
    bool m_offersPosixRename = false;
};

} // namespace qm
