#pragma once

#include "QuillmoorPlatform/base/Secret.h"

#include <QByteArray>
#include <QtEndian>

#include <utility>

namespace qm {

/// Writes the data types of the SSH protocol (RFC 4251). Calls can be chained.
template <typename Buffer>
class BasicWireWriter {
public:
    BasicWireWriter() = default;
    /// Goes on at the end of a buffer, which may have room reserved.
    explicit BasicWireWriter(Buffer buffer) : m_buffer(std::move(buffer)) {}

    BasicWireWriter& byte(quint8 value) { return number(value); }
    BasicWireWriter& uint32(quint32 value) { return number(value); }
    BasicWireWriter& uint64(quint64 value) { return number(value); }
    /// A length and the bytes.
    BasicWireWriter& string(QByteArrayView data) { return uint32(data.size()).bytes(data); }

    /// Bytes without a length before them.
    BasicWireWriter& bytes(QByteArrayView data)
    {
        m_buffer.append(data);
        return *this;
    }

    /// An unsigned number of any size, given with its most significant byte first.
    BasicWireWriter& mpint(QByteArrayView magnitude)
    {
        while (magnitude.startsWith('\0'))
            magnitude = magnitude.sliced(1);
        if (!magnitude.isEmpty() && (magnitude.front() & 0x80))
            return uint32(magnitude.size() + 1).byte(0).bytes(magnitude);
        return string(magnitude);
    }

    /// Starts a string or packet whose content is written in place; endString() takes the result and fills the length
    /// in.
    [[nodiscard]] qsizetype beginString() { return uint32(0).size(); }
    void endString(qsizetype start)
    {
        qToBigEndian<quint32>(size() - start, m_buffer.data() + start - sizeof(quint32));
    }

    qsizetype size() const { return m_buffer.size(); }
    /// Hands over what has been written and leaves the writer empty.
    Buffer take() { return std::exchange(m_buffer, {}); }

private:
    template <typename T>
    BasicWireWriter& number(T value)
    {
        const T bigEndian = qToBigEndian(value);
        return bytes({reinterpret_cast<const char*>(&bigEndian), sizeof(T)});
    }

    Buffer m_buffer;
};

using WireWriter = BasicWireWriter<QByteArray>;
using SecretWireWriter = BasicWireWriter<Secret>;

} // namespace qm
