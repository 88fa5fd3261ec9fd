#pragma once

#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

/// One host of an ssh_config file, with everything that wildcard blocks add to it.
struct ImportedHost {
    QString alias;
    QString hostName;
    std::optional<QString> user;
    std::optional<int> port;
    /// As written: a tilde is not expanded.
    QStringList identityFiles;
    /// One for each option that is not taken over.
    QStringList warnings;

    bool operator==(const ImportedHost&) const = default;
};

/// Reads ssh_config as OpenSSH does, except that Match blocks are left out.
namespace SSHConfigParser {

/// Gives the texts of the files that one word of an Include line names.
using IncludeReader = std::function<QStringList(const QString& word)>;

struct Result {
    /// One for each Host pattern that names a single host, in order of first appearance.
    QList<ImportedHost> hosts;
    QStringList warnings;
};

Result parse(const QString& text, const IncludeReader& readInclude);

} // namespace SSHConfigParser

} // namespace qm
