#pragma once

#include "QuillmoorSSH/openssh/KnownHostRecord.h"

#include <QHash>
#include <QStringList>

namespace qm {

class HashedNameSearch;

/// The trusted keys of an OpenSSH known_hosts file.
struct KnownHostsFile {
    struct HashedName {
        QByteArray salt;
        QByteArray hash;
    };

    struct Entry {
        /// In lower case.
        QStringList names;
        QList<HashedName> hashedNames;
        /// The key type, a blank and the base64 key.
        QString keyLine;
    };

    QList<Entry> entries;
    /// Lines with a marker, with an unreadable or revoked key, or without the name of a single host.
    int skippedLines = 0;

    static KnownHostsFile parse(const QString& text);

    /// The keys of the entries that name this known-host pattern, plainly or hashed.
    QStringList keyLines(const QString& pattern) const;
    /// The same for many patterns at once, a list for each. Plain names are looked up; each pattern is hashed once per
    /// distinct salt, on all cores. The search, when given, can be followed and cancelled from another thread; once
    /// cancelled, the lists lack keys of hashed names.
    QHash<QString, QStringList> keyLines(const QStringList& patterns, HashedNameSearch* search = nullptr) const;
    /// One record for each plain name of each entry, without repeats.
    QList<KnownHostRecord> records() const;
};

} // namespace qm
