#include "QuillmoorSSH/openssh/HostKeyInfo.h"

#include "QuillmoorSSH/keys/Fingerprint.h"

#include <QStringList>

namespace qm {

std::optional<HostKeyInfo> HostKeyInfo::parse(const QString& line)
{
    const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
    if (fields.size() < 2 || fields[1].size() % 4 != 0)
        return std::nullopt;
    const auto blob = QByteArray::fromBase64Encoding(fields[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!blob)
        return std::nullopt;
    return HostKeyInfo{fields[0], fields[0] + ' ' + fields[1], sha256Fingerprint(*blob)};
}

} // namespace qm
