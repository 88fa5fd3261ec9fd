#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/Secret.h"

#include <QByteArrayList>

#include <optional>

namespace qm::selftest {

/// `--selftest` names no configuration, or one that cannot be used.
class ConfigError : public Error {
public:
    using Error::Error;
};

/// The servers that a run works with, and where its results go.
struct Config {
    struct Target {
        QString address;
        qint64 port = 0;
        QString user;
    };

    QString outDir;
    /// An unencrypted private key that keyHost and localHost accept.
    QString keyFile;
    /// Has tmux and SFTP.
    Target keyHost;
    /// Is used without tmux.
    std::optional<Target> localHost;
    Target pwHost;
    Secret pwPassword;
    /// An address where connections to port 22 hang.
    QString unreachable;
};

/// Reads the file that follows `--selftest`; nothing without that switch. Throws ConfigError, whose text it also leaves
/// in `load-error.txt` beside the file.
std::optional<Config> loadConfig(const QByteArrayList& arguments);

} // namespace qm::selftest
