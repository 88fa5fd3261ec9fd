#include "Quillmoor/sshimport/SSHFolder.h"

#include "QuillmoorPlatform/Account.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/connection/HostKeyVerifier.h"
#include "QuillmoorSSH/openssh/KnownHostsFile.h"
#include "QuillmoorSSH/openssh/Wildcard.h"

#include <QDir>

namespace qm {
namespace {

constexpr qint64 keyFileLimit = 65'535;

/// The regular files of a folder, hidden ones too, in the order of their names' code points.
QFileInfoList filesIn(const QString& folder)
{
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    std::ranges::sort(files, {}, [](const QFileInfo& file) { return file.fileName().toStdU32String(); });
    return files;
}

QString expandTilde(const QString& path)
{
    if (!path.startsWith('~'))
        return path;
    const QString user = path.section('/', 0, 0).mid(1);
    const QString rest = path.mid(1 + user.size());
    if (user.isEmpty())
        return QDir::homePath() + rest;
    const std::optional<Account> account = Account::named(user);
    return account ? account->home + rest : path;
}

class Reader {
public:
    Reader(const QString& path, HashedNameSearch* search) : m_folder(path), m_search(search) {}

    SSHFolder read()
    {
        for (const QFileInfo& file : filesIn(m_folder.path()))
            readKey(file);
        readConfig();
        readKnownHosts();
        return std::move(m_found);
    }

private:
    void readKey(const QFileInfo& file)
    {
        const QString name = file.fileName();
        if (name.endsWith(".pub") || name.startsWith('.') || file.size() > keyFileLimit)
            return;
        try {
            const Secret text = Secret::take(readRegularFile(file.filePath(), keyFileLimit));
            if (text.view().isValidUtf8() && text.view().contains("PRIVATE KEY-----"))
                m_found.keys.append({name, KeyFileInfo(text.view()), text});
        } catch (const FileError& error) {
            m_found.skipped.append({name, error.reason()});
        } catch (const Error& error) {
            m_found.skipped.append({name, error.description()});
        }
    }

    void readConfig()
    {
        const QString text = readText(m_folder.filePath("config"));
        const auto config = SSHConfigParser::parse(text, [this](const QString& word) { return readInclude(word); });
        m_found.warnings += config.warnings;
        if (text.isEmpty())
            m_found.warnings.append(Tr::tr("Keine ~/.ssh/config gefunden."));

        const QString loginName = Account::current().value_or(Account()).name;
        for (ImportedHost host : config.hosts) {
            host.user = host.user.value_or(loginName);
            m_found.hosts.append({host, {}});
        }
    }

    /// Only the last component of the pattern may hold wildcards.
    QStringList readInclude(const QString& pattern)
    {
        const QFileInfo wanted(m_folder.filePath(expandTilde(pattern)));
        QStringList texts;
        for (const QFileInfo& file : filesIn(wanted.path())) {
            if (matchesWildcard(wanted.fileName(), file.fileName()))
                texts.append(readText(file.filePath()));
        }
        return texts;
    }

    void readKnownHosts()
    {
        const KnownHostsFile file = KnownHostsFile::parse(readText(m_folder.filePath("known_hosts")));
        QStringList patterns;
        for (const SSHFolder::ConfiguredHost& host : std::as_const(m_found.hosts))
            patterns.append(host.pattern());
        const QHash<QString, QStringList> keyLines = file.keyLines(patterns, m_search);
        for (SSHFolder::ConfiguredHost& host : m_found.hosts)
            host.knownHostKeys = keyLines.value(host.pattern());
        m_found.otherKnownHosts = file.records();
        m_found.otherKnownHosts.removeIf([&](const auto& record) { return keyLines.contains(record.hostPattern); });
        if (file.skippedLines > 0) {
            m_found.warnings.append(
                Tr::tr("known_hosts: %1 Zeile(n) übersprungen (@cert-authority, Wildcards, unlesbar).")
                    .arg(file.skippedLines));
        }
    }

    /// A file that is missing is empty; one that cannot be read is so too, with a warning.
    QString readText(const QString& path)
    {
        try {
            const QByteArray bytes = readRegularFile(path);
            if (!bytes.isValidUtf8())
                throw FileError(path, EILSEQ, Tr::tr("Die Datei ist nicht UTF-8-kodiert."));
            return QString::fromUtf8(bytes);
        } catch (const FileError& error) {
            if (error.code() != ENOENT && !m_found.warnings.contains(error.description()))
                m_found.warnings.append(error.description());
            return {};
        }
    }

    const QDir m_folder;
    HashedNameSearch* const m_search;
    SSHFolder m_found;
};

} // namespace

QString SSHFolder::ConfiguredHost::pattern() const
{
    return HostKeyVerifier::pattern(imported.hostName, port());
}

SSHFolder SSHFolder::read(const QString& path, HashedNameSearch* search)
{
    return Reader(path, search).read();
}

} // namespace qm
