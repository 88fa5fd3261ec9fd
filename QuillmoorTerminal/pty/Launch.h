#pragma once

#include <QByteArrayList>
#include <QProcessEnvironment>

namespace qm {

/// What to run in a pseudo-terminal.
struct Launch {
    QByteArray executable;
    /// Beginning with argument zero.
    QByteArrayList arguments;
    /// As NAME=value.
    QByteArrayList environment;
    QByteArray workingDirectory;
};

/// The user's login shell in the home folder: $SHELL, else the account's, else /bin/sh. Its environment is the given
/// one with TERM and COLORTERM set for this terminal and, when it has no LANG, an installed UTF-8 locale.
Launch loginShell(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

} // namespace qm
