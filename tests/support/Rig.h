#pragma once

#include <QString>

namespace qm::test {

/// What tests/rig/run has set up around this process.
struct Rig {
    struct Server {
        QString address;
        int port = 0;
        QString user;
        QString home;
        QString log;
    };

    static bool isActive();

    /// Takes the key in keyFile(); offers a shell with tmux, and SFTP.
    static Server keyHost();
    /// A second server for the same key and user.
    static Server localHost();
    /// Takes password() and nothing else.
    static Server pwHost();

    static QString keyFile();
    static QString password();
    /// The public key line of all three servers.
    static QString hostKey();
    /// An address whose port 22 never answers.
    static QString unreachable();

    /// The rig's own folder, as described in tests/rig/README.md.
    static QString path(const QString& name);
};

/// A file of the project, by its path from the root.
QString sourcePath(const QString& relative);

} // namespace qm::test
