#include "QuillmoorSSH/openssh/OpenSSHExport.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/openssh/OpenSSHKeyFile.h"
#include "QuillmoorSSH/openssh/StartupLine.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace qm::OpenSSHExport {
namespace {

constexpr const char* configName = "config";

/// Hands out names that are safe both as a Host pattern and as a file name, each once whatever its letter case.
class UniqueNames {
public:
    explicit UniqueNames(const QSet<QString>& reserved = {}) : m_taken(reserved) {}

    QString claim(const QString& wish, const QString& fallback)
    {
        static const QRegularExpression unsafe(R"([^\p{L}\p{N}_.]+)");
        static const QRegularExpression edges("^[-.]+|[-.]+$");
        QString base = wish.normalized(QString::NormalizationForm_C).replace(unsafe, "-").remove(edges);
        // Sixty characters of up to four bytes each leave room for a number and ".pub" in a file name.
        const QList<uint> characters = base.toUcs4().mid(0, 60);
        base = QString::fromUcs4(std::u32string(characters.begin(), characters.end()).c_str());
        if (base.isEmpty())
            base = fallback;
        if (base.endsWith(".pub", Qt::CaseInsensitive))
            base[base.size() - 4] = '-';

        QString name = base;
        for (int number = 2; m_taken.contains(name.toLower()); ++number)
            name = base + '-' + QString::number(number);
        m_taken.insert(name.toLower());
        return name;
    }

private:
    QSet<QString> m_taken;
};

/// No stored text may start a line of its own, which would be a directive.
QString singleLine(QString text)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c.isSpace())
            c = ' ';
    }
    return text.trimmed();
}

QString argument(const QString& value)
{
    static const QRegularExpression plain("^[A-Za-z0-9_.:@%-]+$");
    QString text = singleLine(value);
    if (plain.match(text).hasMatch())
        return text;
    return '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

/// For the options in which ssh expands tokens such as %h.
QString withoutTokens(QString text)
{
    return text.replace('%', "%%");
}

/// The start line as the shell reads it when it is typed: a carriage return ends a line too. Anything else that a
/// line of the file could not hold becomes a blank.
QString typedLines(QString startLine)
{
    for (QChar& c : startLine) {
        if (c == '\r')
            c = '\n';
        else if (c != '\n' && (c.category() == QChar::Other_Control || c.isSpace()))
            c = ' ';
    }
    return startLine;
}

/// Does what typing the start line does: the login shell runs it as a whole, and a shell remains afterwards.
QString remoteCommand(const QString& startLine)
{
    static const QRegularExpression plain("^[A-Za-z0-9_ ./~-]+$");
    const QString lines = typedLines(startLine);
    QString command = lines;
    if (lines.contains('\n')) {
        // A line break may stand inside a quoted argument, such as the command for tmux, where it must reach the shell
        // as it is. The file has one line for all of them, so printf makes them again from their escapes; and double
        // quotes too, since ssh reads the file's line as words and would end the one in quotes there.
        const QString escaped = QString(lines).replace('\\', "\\\\").replace('\n', "\\n").replace('"', "\\0042");
        command = "eval \"$(printf '%b' " + StartupLine::quoted(escaped) + ")\"";
    } else if (!plain.match(lines).hasMatch()) {
        // Through eval, an odd quote spoils neither the config file nor the command after it.
        command = "eval " + StartupLine::quoted(lines);
    }
    return withoutTokens(command) + "; exec $SHELL -l";
}

/// A key that some host uses. It has a file name when it is exported.
struct UsedKey {
    const KeyEntry* entry;
    QString fileName;
};

QStringList authenticationLines(const HostEntry& host, const UsedKey* key)
{
    if (host.authMethod == "password")
        return {"PreferredAuthentications password,keyboard-interactive"};
    if (host.authMethod == "secureEnclave")
        return {"# " + Tr::tr("Der Geräteschlüssel lässt sich nicht exportieren.")};
    if (!key)
        return {};
    if (key->fileName.isEmpty())
        return {"# " +
                singleLine(Tr::tr("Key nicht exportiert: %1 (%2)").arg(key->entry->name, key->entry->fingerprint))};
    return {"IdentityFile " + argument(QString("~/.ssh/%1/%2").arg(folderName, key->fileName)), "IdentitiesOnly yes"};
}

QString hostBlock(const HostEntry& host, const QString& alias, const UsedKey* key)
{
    QStringList lines{"Host " + alias};
    if (!singleLine(host.address).isEmpty())
        lines << "HostName " + argument(withoutTokens(host.address));
    if (!singleLine(host.user).isEmpty())
        lines << "User " + argument(host.user);
    lines << "Port " + QString::number(host.port);
    lines << authenticationLines(host, key);
    if (const std::optional<QString> startLine = StartupLine::make(host.tmux, host.startCommand))
        lines << "RequestTTY yes"
              << "RemoteCommand " + remoteCommand(*startLine);
    if (host.legacyAlgorithms) {
        lines << "KexAlgorithms +diffie-hellman-group14-sha1"
              << "HostKeyAlgorithms +ssh-rsa"
              << "PubkeyAcceptedAlgorithms +ssh-rsa";
    }

    const QString heading = host.group ? "# " + singleLine(Tr::tr("Gruppe: %1").arg(*host.group)) + '\n' : QString();
    // Over one bad port ssh would refuse the whole file, and with it the user's own that includes it.
    if (host.port < 1 || host.port > 65535)
        return '\n' + heading + "# " + Tr::tr("Ungültiger Port: %1.").arg(host.port) + "\n# " + lines.join("\n#     ") +
               '\n';
    return '\n' + heading + lines.join("\n    ") + '\n';
}

QString header(Date date, const QString& deviceName)
{
    const QString when = date.toDateTime().toString("dd.MM.yyyy, HH:mm");
    return "# " + singleLine(Tr::tr("Aus Quillmoor exportiert am %1 auf %2.").arg(when, deviceName)) + "\n# " +
           Tr::tr("Ordner nach ~/.ssh/quillmoor kopieren und oben in ~/.ssh/config eintragen:") +
           "\n#   Include ~/.ssh/quillmoor/config\n";
}

} // namespace

QStringList adminAccess(const QList<HostEntry>& hosts)
{
    QStringList groups;
    QStringList logins;
    for (const HostEntry& host : hosts) {
        if (host.group && host.group->toLower().contains("admin"))
            groups.append(*host.group);
        if (QStringList{"root", "admin", "administrator"}.contains(host.user.toLower()))
            logins.append(host.user + '@' + host.name);
    }
    groups.removeDuplicates();
    groups.sort();
    for (QString& group : groups)
        group = Tr::tr("Gruppe „%1“").arg(group);
    return groups + logins;
}

Result build(const QList<HostEntry>& hosts, const QList<KeyEntry>& keys, const std::optional<Secret>& passphrase,
             Date date, const QString& deviceName)
{
    Result result;
    std::map<QUuid, UsedKey> usedKeys;
    UniqueNames fileNames({configName});
    for (const KeyEntry& key : keys) {
        if (std::ranges::find(hosts, key.id, &HostEntry::keyID) == hosts.end() || usedKeys.contains(key.id))
            continue;
        UsedKey& used = usedKeys[key.id] = {&key};
        if (!key.material || !passphrase || passphrase->isEmpty())
            continue;
        used.fileName = fileNames.claim(key.name, "key");
        result.files[used.fileName] = OpenSSHKeyFile::reencrypt(*key.material, *passphrase).text();
        result.files[used.fileName + ".pub"] = singleLine(key.publicKeyOpenSSH + ' ' + used.fileName) + '\n';
        result.privateKeyFiles.insert(used.fileName);
    }

    QString config = header(date, deviceName);
    UniqueNames aliases;
    for (const HostEntry& host : hosts) {
        const auto key = host.keyID ? usedKeys.find(*host.keyID) : usedKeys.end();
        config += hostBlock(host, aliases.claim(host.name, "host"), key == usedKeys.end() ? nullptr : &key->second);
    }
    result.files[configName] = config;
    return result;
}

} // namespace qm::OpenSSHExport
