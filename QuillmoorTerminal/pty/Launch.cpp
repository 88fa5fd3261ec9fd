#include "QuillmoorTerminal/pty/Launch.h"

#include <QDir>
#include <QFile>

#include <locale.h>
#include <pwd.h>
#include <unistd.h>

namespace qm {
namespace {

QByteArray accountShell()
{
    std::array<char, 16384> storage;
    passwd entry{};
    passwd* account = nullptr;
    getpwuid_r(getuid(), &entry, storage.data(), storage.size(), &account);
    return account && account->pw_shell && *account->pw_shell ? account->pw_shell : "/bin/sh";
}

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
    launch.arguments = {"-" + launch.executable.mid(launch.executable.lastIndexOf('/') + 1)};
    for (const QString& entry : environment.toStringList())
        launch.environment.append(QFile::encodeName(entry));
    launch.workingDirectory = QFile::encodeName(QDir::home().exists() ? QDir::homePath() : QDir::rootPath());
    return launch;
}

} // namespace qm
