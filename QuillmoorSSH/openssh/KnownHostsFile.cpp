#include "QuillmoorSSH/openssh/KnownHostsFile.h"

#include "QuillmoorSSH/openssh/HostKeyInfo.h"
#include "QuillmoorSSH/openssh/Wildcard.h"

#include <QMessageAuthenticationCode>
#include <QSet>

#include <algorithm>

namespace qm {
namespace {

constexpr qsizetype sha1Size = 20;

/// The key that follows the host field, which is the first of these.
std::optional<HostKeyInfo> keyOf(const QStringList& fields)
{
    return HostKeyInfo::parse(fields.mid(1, 2).join(' '));
}

std::optional<KnownHostsFile::HashedName> readHashedName(const QString& field)
{
    const QList<QByteArray> parts = field.toLatin1().split('|');
    if (parts.size() != 4 || parts[1] != "1")
        return std::nullopt;
    const KnownHostsFile::HashedName name{QByteArray::fromBase64(parts[2]), QByteArray::fromBase64(parts[3])};
    return name.hash.size() == sha1Size ? std::optional(name) : std::nullopt;
}

std::optional<KnownHostsFile::Entry> readEntry(const QStringList& fields, const QSet<QString>& revokedFingerprints)
{
    const std::optional<HostKeyInfo> key = keyOf(fields);
    if (fields.first().startsWith('@') || !key || revokedFingerprints.contains(key->fingerprint))
        return std::nullopt;

    KnownHostsFile::Entry entry{.keyLine = key->openSSH};
    const QStringList patterns = fields.first().toLower().split(',');
    for (const QString& pattern : fields.first().split(',')) {
        if (pattern.startsWith('|')) {
            if (const auto hashed = readHashedName(pattern))
                entry.hashedNames.append(*hashed);
        } else if (isConcreteHost(pattern) && matchesHostPatterns(patterns, pattern.toLower())) {
            entry.names.append(pattern.toLower());
        }
    }
    if (entry.names.isEmpty() && entry.hashedNames.isEmpty())
        return std::nullopt;
    return entry;
}

} // namespace

KnownHostsFile KnownHostsFile::parse(const QString& text)
{
    QList<QStringList> lines;
    QSet<QString> revokedFingerprints;
    for (const QString& line : text.split('\n')) {
        const QStringList fields = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (fields.isEmpty() || fields.first().startsWith('#'))
            continue;
        lines.append(fields);
        if (const auto key = fields.first() == "@revoked" ? keyOf(fields.mid(1)) : std::nullopt)
            revokedFingerprints.insert(key->fingerprint);
    }

    KnownHostsFile file;
    for (const QStringList& fields : std::as_const(lines)) {
        if (const std::optional<Entry> entry = readEntry(fields, revokedFingerprints))
            file.entries.append(*entry);
        else
            ++file.skippedLines;
    }
    return file;
}

QStringList KnownHostsFile::keyLines(const QString& pattern) const
{
    const auto hidesPattern = [name = pattern.toUtf8()](const HashedName& hashed) {
        return QMessageAuthenticationCode::hash(name, hashed.salt, QCryptographicHash::Sha1) == hashed.hash;
    };
    QStringList lines;
    for (const Entry& entry : entries) {
        if (entry.names.contains(pattern) || std::ranges::any_of(entry.hashedNames, hidesPattern))
            lines.append(entry.keyLine);
    }
    return lines;
}

QList<KnownHostRecord> KnownHostsFile::records() const
{
    QList<KnownHostRecord> records;
    QSet<std::pair<QString, QString>> seen;
    for (const Entry& entry : entries) {
        for (const QString& name : entry.names) {
            if (seen.contains({name, entry.keyLine}))
                continue;
            seen.insert({name, entry.keyLine});
            records.append({name, entry.keyLine, KnownHostRecord::tofuSource});
        }
    }
    return records;
}

} // namespace qm
