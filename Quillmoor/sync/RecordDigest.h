#pragma once

#include "Quillmoor/store/RecordFields.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <bit>
#include <optional>

namespace qm {

/// A short fingerprint of all the fields of a record, by which the mirror sees that a record has changed without
/// keeping a copy of it. It is stored, so the way it is made must not change.
struct RecordDigest {
    quint64 first = 0;
    quint64 second = 0;

    bool operator==(const RecordDigest&) const = default;

    /// 32 hexadecimal digits.
    QByteArray hex() const;
    static std::optional<RecordDigest> fromHex(QByteArrayView text);

    template <typename T>
    static RecordDigest of(const T& record)
    {
        QCryptographicHash hash(QCryptographicHash::Blake2s_128);
        RecordFields<T>::each(record, [&](const char*, const auto& field) { add(hash, field); });
        return fromBytes(hash.resultView());
    }

private:
    static RecordDigest fromBytes(QByteArrayView bytes);

    static void addInteger(QCryptographicHash& hash, quint64 value)
    {
        const quint64 little = qToLittleEndian(value);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&little), sizeof little));
    }
    static void add(QCryptographicHash& hash, bool value) { addInteger(hash, value); }
    static void add(QCryptographicHash& hash, qint64 value) { addInteger(hash, quint64(value)); }
    static void add(QCryptographicHash& hash, double value) { addInteger(hash, std::bit_cast<quint64>(value)); }
    static void add(QCryptographicHash& hash, const Date& value) { add(hash, value.seconds); }
    static void add(QCryptographicHash& hash, const QUuid& value) { hash.addData(value.toRfc4122()); }
    /// With its length, so that no two lists of texts run into each other.
    static void add(QCryptographicHash& hash, const QString& value)
    {
        addInteger(hash, value.size());
        // Not utf16(), which may write to a string that another thread shares.
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(value.constData()), value.size() * 2));
    }
    static void add(QCryptographicHash& hash, const QList<QUuid>& value)
    {
        addInteger(hash, value.size());
        for (const QUuid& id : value)
            add(hash, id);
    }
    template <typename Field>
    static void add(QCryptographicHash& hash, const std::optional<Field>& value)
    {
        add(hash, value.has_value());
        if (value)
            add(hash, *value);
    }
};

} // namespace qm
