#pragma once

#include "QuillmoorPlatform/base/Secret.h"
#include "QuillmoorSSH/openssh/KeyFileInfo.h"
#include "QuillmoorSSH/openssh/KnownHostRecord.h"
#include "QuillmoorSSH/openssh/SSHConfigParser.h"

namespace qm {

class HashedNameSearch;

/// What an OpenSSH folder holds that can be imported.
struct SSHFolder {
    struct KeyFile {
        QString fileName;
        KeyFileInfo info;
        Secret text;
    };

    /// A file that may hold a private key but cannot be read as one.
    struct SkippedFile {
        QString fileName;
        QString reason;
    };

    struct ConfiguredHost {
        /// Its user is always set: the login name stands in for a missing one.
        ImportedHost imported;
        /// What known_hosts holds for its pattern.
        QStringList knownHostKeys;

        int port() const { return imported.port.value_or(22); }
        QString pattern() const;
    };

    QList<KeyFile> keys;
    QList<SkippedFile> skipped;
    QList<ConfiguredHost> hosts;
    /// The entries of known_hosts that belong to none of the hosts.
    QList<KnownHostRecord> otherKnownHosts;
    QStringList warnings;

    /// Only reads, on any thread, and never throws: what goes wrong is among the skipped files or the warnings. The
    /// search of the hashed names in known_hosts can be followed and cancelled through the one given.
    static SSHFolder read(const QString& path, HashedNameSearch* search = nullptr);
};

} // namespace qm
