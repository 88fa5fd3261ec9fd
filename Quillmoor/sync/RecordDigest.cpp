#include "Quillmoor/sync/RecordDigest.h"

namespace qm {

QByteArray RecordDigest::hex() const
{
    return QByteArray::number(first, 16).rightJustified(16, '0') +
           QByteArray::number(second, 16).rightJustified(16, '0');
}

std::optional<RecordDigest> RecordDigest::fromHex(QByteArrayView text)
{
    const QByteArray bytes = QByteArray::fromHex(text.toByteArray());
    if (text.size() != 32 || bytes.size() != 16 || bytes.toHex() != text.toByteArray().toLower())
        return std::nullopt;
    return fromBytes(bytes);
}

RecordDigest RecordDigest::fromBytes(QByteArrayView bytes)
{
    return {qFromBigEndian<quint64>(bytes.data()), qFromBigEndian<quint64>(bytes.data() + 8)};
}

} // namespace qm
