#pragma once

#include "QuillmoorSSH/files/FileBackend.h"

namespace qm {

/// A file that a copy began and could not remove again because the connection was gone. It goes on the next
/// connection to the same server, unless somebody has changed it since.
struct Leftover {
    /// Of the backend, which names the server.
    QString identity;
    QByteArray path;
    /// The writes in flight when the connection went may or may not have arrived, so the size lies between these.
    quint64 smallest = 0;
    quint64 largest = 0;
    /// By this machine's clock: when it was opened, and when the connection was found gone.
    Date opened;
    Date lost;

    /// Whether the entry is still as the cut left it.
    bool isAsLeft(const FileEntry& entry) const;
    /// Blocks. Removes it if it is still as the cut left it. False when the server could not be asked, so that it is
    /// worth another try on the next connection.
    bool sweep(FileBackend& backend) const;
};

} // namespace qm
