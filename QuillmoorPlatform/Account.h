#pragma once

#include <QString>

#include <optional>

namespace qm {

/// A user account of this machine.
struct Account {
    QString name;
    QString home;
    QString shell;

    /// The one that this process runs as; a user id need not have any.
    static std::optional<Account> current();
    static std::optional<Account> named(const QString& name);
};

} // namespace qm
