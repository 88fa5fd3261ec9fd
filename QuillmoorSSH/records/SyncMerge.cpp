/*
 * Builds the keys by which records are compared. Letter case is ignored in names, addresses and
 * host patterns, but counts in the user.
 */
#include "QuillmoorSSH/records/SyncMerge.h"

#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"

#include <QStringList>

namespace qm::SyncMerge {

namespace {
constexpr QChar separator = u'\x1f';
}

QString normalizedName(const QString& text)
{
    return text.trimmed().toLower();
}

QString trimmedSpaces(const QString& text)
{
    return trimmedBlanks(text);
}

QString hostKey(const QString& name, const QString& address, qint64 port, const QString& user)
{
    const QString host = normalizedName(address);
    if (host.isEmpty())
        return {};
    // The separator keeps the parts apart, so that "ab" and "c" do not give the same key as "a"
    // and "bc".
    return QStringList{normalizedName(name), host, QString::number(port), trimmedSpaces(user)}.join(separator);
}

QString knownHostKey(const QString& pattern, const QString& keyLine)
{
    const auto key = HostKeyInfo::parse(keyLine);
    return key ? normalizedName(pattern) + separator + key->openSSH : QString();
}

} // namespace qm::SyncMerge
