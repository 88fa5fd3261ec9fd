/*
 * Turns a digest's two halves into the hexadecimal text that is stored and back, and fills them
 * from a hash result.
 */
#include "Quillmoor/sync/RecordDigest.h"

namespace qm {

QByteArray RecordDigest::hex() const
{
    // Without the zeros a half of 0x1f would give two digits, and fromHex() would refuse the text.
    return QByteArray::number(first, 16).rightJustified(16, '0') +
           QByteArray::number(second, 16).rightJustified(16, '0');
}

std::optional<RecordDigest> RecordDigest::fromHex(QByteArrayView text)
{
    if (text.size() != 32)
        return std::nullopt;
    RecordDigest digest;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char digit = text[index];
        // Capitals are refused; hex() writes none.
        const int value = digit >= '0' && digit <= '9'   ? digit - '0'
                          : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                                         : -1;
        if (value < 0)
            return std::nullopt;
        quint64& half = index < 16 ? digest.first : digest.second;
        half = half << 4 | quint64(value);
    }
    return digest;
}

RecordDigest RecordDigest::fromBytes(QByteArrayView bytes)
{
    // Needs 16 bytes, which Blake2s_128 gives.
    return {qFromBigEndian<quint64>(bytes.data()), qFromBigEndian<quint64>(bytes.data() + 8)};
}

} // namespace qm
