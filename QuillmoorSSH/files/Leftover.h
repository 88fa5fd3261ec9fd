#pragma once

#include "QuillmoorSSH/files/FileBackend.h"

namespace qm {

/// A draft that a copy began and could not remove because the connection was gone. Its name is unique to that copy,
/// so whatever is found under it on the next connection to the same server is ours, and goes.
struct Leftover {
    /// Of the backend, which names the server.
    QString identity;
    QByteArray path;
    bool isFolder = false;

    /// Blocks. Removes the draft, and nothing else. False when the server could not be asked, so that it is worth
    /// another try on the next connection.
    bool sweep(FileBackend& backend) const;
};

/// The drafts of one run that may still be there, each by its exact name: from before the request that creates it is
/// sent until it is known to be gone or in its place.
class Drafts {
public:
    explicit Drafts(QString identity) : m_identity(std::move(identity)) {}

    void begin(const QByteArray& path, bool isFolder = false);
    void end(const QByteArray& path);
    /// Removes a draft file; false, with the draft still noted, where the connection does not allow that.
    bool remove(FileBackend& backend, const QByteArray& path);

    const std::vector<Leftover>& left() const { return m_left; }

private:
    const QString m_identity;
    std::vector<Leftover> m_left;
};

} // namespace qm
