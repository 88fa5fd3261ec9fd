#pragma once

#include "QuillmoorPlatform/base/Error.h"

#include <QByteArrayView>
#include <QtEndian>

namespace qm {

/// The data ends before the value that was to be read.
class WireError : public Error {
public:
    WireError();
};

/// Reads the data types of the SSH protocol (RFC 4251) and throws WireError rather than pass the end. It copies
/// nothing: the views it gives point into the data, which must outlive them.
class WireReader {
public:
    explicit WireReader(QByteArrayView data) : m_rest(data) {}

    quint8 byte() { return number<quint8>(); }
    quint32 uint32() { return number<quint32>(); }
    quint64 uint64() { return number<quint64>(); }
    /// A length and that many bytes.
    QByteArrayView string() { return bytes(uint32()); }
    /// Bytes without a length before them.
    QByteArrayView bytes(qsizetype count);

    /// What has not been read yet.
    QByteArrayView rest() const { return m_rest; }
    bool atEnd() const { return m_rest.isEmpty(); }

private:
    template <typename T>
    T number()
    {
        return qFromBigEndian<T>(bytes(sizeof(T)).data());
    }

    QByteArrayView m_rest;
};

} // namespace qm
