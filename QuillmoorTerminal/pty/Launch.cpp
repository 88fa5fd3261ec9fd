/*
 * Builds the description of a login shell from an environment. The environment is adjusted first,
 * since the shell is then looked up in it and the whole of it is copied into the launch as encoded
 * entries.
 */
#include "QuillmoorTerminal/pty/Launch.h"

#include "QuillmoorPlatform/Account.h"

#include <QDir>
#include <QFile>

#include <locale.h>

namespace qm {
namespace {

// Without an account the default one stands in; an empty shell name there leads to /bin/sh.
QByteArray accountShell()
{
    const QString shell = Account::current().value_or(Account()).shell;
    return shell.isEmpty() ? "/bin/sh" : QFile::encodeName(shell);
}

// Tries to load the locale for character types only; newlocale returns null when the system does
// not have it.
bool isInstalled(const QString& name)
{
    const locale_t locale = newlocale(LC_CTYPE_MASK, qPrintable(name), nullptr);
    if (locale)
        freelocale(locale);
    return locale;
}

} // namespace

Launch loginShell(QProcessEnvironment environment)
{
    environment.insert("TERM", "xterm-256color");
    environment.insert("COLORTERM", "truecolor");
    if (environment.value("LANG").isEmpty())
        environment.insert("LANG", isInstalled("de_DE.UTF-8") ? "de_DE.UTF-8" : "C.UTF-8");
    // These describe the terminal that the application was started from.
    for (const char* name : {"COLUMNS", "LINES", "TMUX", "TMUX_PANE"})
        environment.remove(name);

    Launch launch;
    launch.executable = QFile::encodeName(environment.value("SHELL"));
    if (launch.executable.isEmpty())
        launch.executable = accountShell();
    // A dash before argument zero is how a shell knows that it is a login shell: /bin/bash gets
    // "-bash". Without a slash lastIndexOf gives -1, and the whole name is used.
    launch.arguments = {"-" + launch.executable.mid(launch.executable.lastIndexOf('/') + 1)};
    for (const QString& entry : environment.toStringList())
        launch.environment.append(QFile::encodeName(entry));
    // A missing home folder would make the change of directory, and with it the start, fail.
    launch.workingDirectory = QFile::encodeName(QDir::home().exists() ? QDir::homePath() : QDir::rootPath());
    return launch;
}

} // namespace qm
