#pragma once

#include "Quillmoor/store/Records.h"

#include <QHash>
#include <QSet>

#include <memory>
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

/// The records of one type, in the order in which they were added. It remembers what the writes since
/// forgetTouched() replaced, so that they can be told and taken back without a copy of the whole table.
template <typename T>
class RecordTable {
public:
    using Record = T;

    const QList<T>& rows() const { return m_rows; }

    /// Valid until the table changes.
    const T* find(const QUuid& id) const
    {
        const qsizetype row = rowOf(id);
        return row < 0 ? nullptr : &m_rows[row];
    }

    /// Its place in rows(), or -1.
    qsizetype rowOf(const QUuid& id) const { return m_index.value({id}, -1); }

    void put(T record)
    {
        const qsizetype row = rowOf(record.id);
        if (!m_earlier && row >= 0 && row < m_earlierSize && !m_touched.contains({record.id}))
            m_replaced.insert({record.id}, m_rows.at(row));
        m_touched.insert({record.id});
        if (row >= 0) {
            m_rows[row] = std::move(record);
        } else {
            m_index.insert({record.id}, m_rows.size());
            m_rows.append(std::move(record));
        }
    }

    void remove(const QSet<QUuid>& ids)
    {
        for (const QUuid& id : ids) {
            if (!find(id))
                continue;
            // Rows move up, so from here on the earlier state is kept whole. Removing walks the table anyway.
            if (!m_earlier)
                m_earlier = std::make_shared<const RecordTable>(earlierTable());
            m_touched.insert({id});
            m_hasRemoved = true;
        }
        m_rows.removeIf([&](const T& record) { return ids.contains(record.id); });
        m_index.clear();
        for (qsizetype row = 0; row < m_rows.size(); ++row)
            m_index.insert({m_rows.at(row).id}, row);
    }

    /// The ids put or removed since forgetTouched(), so that what follows a few writes need not walk the whole table.
    const QSet<RecordID>& touched() const { return m_touched; }
    bool hasRemoved() const { return m_hasRemoved; }

    /// The record as it was at forgetTouched(), or null when it was not there.
    const T* earlier(const QUuid& id) const
    {
        if (m_earlier)
            return m_earlier->find(id);
        if (const auto replaced = m_replaced.constFind({id}); replaced != m_replaced.cend())
            return &*replaced;
        const qsizetype row = rowOf(id);
        return row >= 0 && row < m_earlierSize ? &m_rows[row] : nullptr;
    }
    /// Its place in rows() at forgetTouched(), or -1.
    qsizetype earlierRowOf(const QUuid& id) const
    {
        if (m_earlier)
            return m_earlier->rowOf(id);
        const qsizetype row = rowOf(id);
        return row < m_earlierSize ? row : -1;
    }

    /// Back to the state at forgetTouched().
    void rollBack()
    {
        if (m_earlier) {
            m_rows = m_earlier->m_rows;
            m_index = m_earlier->m_index;
        } else {
            for (qsizetype row = m_earlierSize; row < m_rows.size(); ++row)
                m_index.remove({m_rows.at(row).id});
            m_rows.resize(m_earlierSize);
            for (const auto& [key, record] : m_replaced.asKeyValueRange())
                m_rows[rowOf(key.id)] = record;
        }
        forgetTouched();
    }

    void forgetTouched()
    {
        m_touched = {};
        m_hasRemoved = false;
        m_earlierSize = m_rows.size();
        m_replaced = {};
        m_earlier.reset();
    }

private:
    /// Only while nothing was removed: the rows keep their places then, and added ones follow them.
    RecordTable earlierTable() const
    {
        RecordTable earlier;
        earlier.m_rows = m_rows.first(m_earlierSize);
        earlier.m_index = m_index;
        for (qsizetype row = m_earlierSize; row < m_rows.size(); ++row)
            earlier.m_index.remove({m_rows.at(row).id});
        for (const auto& [key, record] : m_replaced.asKeyValueRange())
            earlier.m_rows[rowOf(key.id)] = record;
        return earlier;
    }

    QList<T> m_rows;
    QHash<RecordID, qsizetype> m_index;
    QSet<RecordID> m_touched;
    bool m_hasRemoved = false;
    qsizetype m_earlierSize = 0;
    /// The records that the writes since replaced, as they were.
    QHash<RecordID, T> m_replaced;
    /// The whole earlier state, once a record was removed.
    std::shared_ptr<const RecordTable> m_earlier;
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
    /// The same after writes to a state in which no reference was left over: for the records touched since, unless a
    /// record that others refer to was removed.
    void nullifyTouched();

    QList<RecordChange> changesSince(const RecordSet& earlier) const;
    /// The same for the state at forgetTouched(), from which this one was made by the writes touched since.
    QList<RecordChange> touchedChanges() const;

    void forgetTouched();
    /// Back to the state at forgetTouched().
    void rollBack();

private:
    bool hasStaleReference(const Host& host) const;
    bool hasStaleReference(const HostGroup& group) const;
    void dropStaleReferences(Host host);
    void dropStaleReferences(HostGroup group);

    std::tuple<RecordTable<Host>, RecordTable<HostGroup>, RecordTable<Tag>, RecordTable<SSHKeyRef>,
               RecordTable<KnownHost>>
        m_tables;
};

} // namespace qm
