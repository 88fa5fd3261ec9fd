#pragma once

#include "QuillmoorSSH/openssh/HostKeyInfo.h"

#include <QByteArray>
#include <QList>

namespace qm {

/// What a connection offers to the server: lists with commas, best first.
struct Algorithms {
    QByteArray keyExchanges;
    QByteArray hostKeys;
    QByteArray ciphers;
    QByteArray macs;
    QByteArray userKeys;

    /// The types of the stored keys come first, so that a server with several keys shows one that is known. The
    /// legacy switch adds the algorithms built on SHA-1, last.
    static Algorithms offer(const QList<HostKeyInfo>& storedKeys, bool legacy);
};

} // namespace qm
