#pragma once

#include "Quillmoor/store/Records.h"

#include <QHash>
#include <QSet>

#include <tuple>

namespace qm {

/// A record that was added or changed, or else removed.
struct RecordChange {
    RecordKind kind;
    QUuid id;
    bool removed = false;

    bool operator==(const RecordChange&) const = default;
};

/// A record's id as a key of a hash. Qt's own hash of a QUuid folds some bytes onto others, so that ids made in a row,
/// which differ only there, would all collide.
struct RecordID {
    QUuid id;

    bool operator==(const RecordID&) const = default;
};

inline size_t qHash(const RecordID& key, size_t seed = 0)
{
    return qHashBits(&key.id, sizeof key.id, seed);
}

/// The records of one type, in the order in which they were added.
template <typename T>
class RecordTable {
public:
    using Record = T;

    const QList<T>& rows() const { return m_rows; }

    /// Valid until the table changes.
    const T* find(const QUuid& id) const
    {
        const qsizetype row = m_index.value({id}, -1);
        return row < 0 ? nullptr : &m_rows[row];
    }

    void put(T record)
    {
        if (const qsizetype row = m_index.value({record.id}, -1); row >= 0) {
            m_rows[row] = std::move(record);
        } else {
            m_index.insert({record.id}, m_rows.size());
            m_rows.append(std::move(record));
        }
    }

    void remove(const QSet<QUuid>& ids)
    {
        m_rows.removeIf([&](const T& record) { return ids.contains(record.id); });
        m_index.clear();
        for (qsizetype row = 0; row < m_rows.size(); ++row)
            m_index.insert({m_rows.at(row).id}, row);
    }

private:
    QList<T> m_rows;
    QHash<RecordID, qsizetype> m_index;
};

/// One state of a whole store. Copies are cheap: they share a table until one of them changes it.
class RecordSet {
public:
    template <typename T>
    RecordTable<T>& table()
    {
        return std::get<RecordTable<T>>(m_tables);
    }
    template <typename T>
    const RecordTable<T>& table() const
    {
        return std::get<RecordTable<T>>(m_tables);
    }

    void forEachTable(auto&& visit)
    {
        std::apply([&](auto&... tables) { (visit(tables), ...); }, m_tables);
    }
    void forEachTable(auto&& visit) const
    {
        std::apply([&](const auto&... tables) { (visit(tables), ...); }, m_tables);
    }

    /// Clears every reference to a record that is not there, and repeated tags.
    void nullify();

    QList<RecordChange> changesSince(const RecordSet& earlier) const;

private:
    std::tuple<RecordTable<Host>, RecordTable<HostGroup>, RecordTable<Tag>, RecordTable<SSHKeyRef>,
               RecordTable<KnownHost>>
        m_tables;
};

} // namespace qm
