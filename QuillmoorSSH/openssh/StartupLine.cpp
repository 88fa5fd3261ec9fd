#include "QuillmoorSSH/openssh/StartupLine.h"

namespace qm::StartupLine {

QString quoted(const QString& text)
{
    // Backslashes and "!" go outside the quotes too: fish and csh would read them inside.
    QString result = "'";
    for (const QChar c : text)
        result += c == '\'' || c == '\\' || c == '!' ? QString("'\\%1'").arg(c) : QString(c);
    return result + '\'';
}

std::optional<QString> make(bool tmux, const QString& startCommand)
{
    const QString command = startCommand.trimmed();
    if (!tmux)
        return command.isEmpty() ? std::nullopt : std::optional(command);

    // No exec: on a server without tmux the shell has to stay.
    const QString attach = "tmux new -A -s quillmoor";
    if (command.isEmpty())
        return attach;
    // tmux takes a semicolon at the end of an argument for its own.
    return attach + ' ' + quoted(command.endsWith(';') ? command + ' ' : command);
}

} // namespace qm::StartupLine
