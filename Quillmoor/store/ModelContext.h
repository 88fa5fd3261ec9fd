#pragma once

#include "Quillmoor/store/RecordSet.h"
#include "Quillmoor/store/StoreError.h"

#include <QObject>

#include <functional>
#include <memory>

namespace qm {

class ModelContainer;
class StoreFile;

/// The records of a store, for the main thread.
///
/// Reading comes from memory, gives copies and cannot fail. Every write is saved before it returns, or else changes
/// nothing and throws StoreError; transaction() makes several writes one. A reference in a saved record always leads
/// to a record: removing a key, group or tag clears it everywhere.
///
///     context.insert(Host("nas", "10.0.0.5", 22, "admin"));
///     context.update<Host>(id, [](Host& host) { host.lastConnectedAt = Date::now(); });
class ModelContext : public QObject {
    Q_OBJECT

public:
    /// A further context on the container's store. The others see what it saves once they reload or write.
    explicit ModelContext(ModelContainer& container);

    ModelContainer& container() const { return m_container; }

    /// In the order in which they were added. The copy is cheap and safe to walk while writing.
    template <typename T>
    QList<T> all() const
    {
        return m_records.table<T>().rows();
    }

    /// Its place in all<T>(), or -1.
    template <typename T>
    qsizetype rowOf(const QUuid& id) const
    {
        return m_records.table<T>().rowOf(id);
    }

    /// For an id that was kept for a while, StoreDedupe::current also follows merges.
    template <typename T>
    std::optional<T> get(const std::optional<QUuid>& id) const
    {
        const T* record = id ? m_records.table<T>().find(*id) : nullptr;
        return record ? std::optional(*record) : std::nullopt;
    }

    /// Adds the record with the id and dates that it has; it replaces a record with the same id.
    template <typename T>
    void insert(const T& record)
    {
        transaction([&] { m_records.table<T>().put(record); });
    }

    /// Lets the function change the record, though not its id. False when there is no such record.
    template <typename T>
    bool update(const QUuid& id, const std::function<void(T&)>& change)
    {
        std::optional<T> record;
        transaction([&] {
            record = get<T>(id);
            if (!record)
                return;
            change(*record);
            record->id = id;
            m_records.table<T>().put(*record);
        });
        return record.has_value();
    }

    template <typename T>
    void remove(const QSet<QUuid>& ids)
    {
        transaction([&] { m_records.table<T>().remove(ids); });
    }
    template <typename T>
    void remove(const QUuid& id)
    {
        remove<T>(QSet<QUuid>{id});
    }

    /// Saves all that the function writes in one step, with one signal. When it throws, or the save fails, everything
    /// is rolled back and the error goes on to the caller. One within another is simply part of it.
    void transaction(const std::function<void()>& writes);

    /// Takes in what other contexts have saved. Throws StoreError.
    void reload();

    /// Keeps a line beside the records, saved in the same step as the transaction that it is called in, also when
    /// that changes no record.
    void keepNote(const QByteArray& line);
    /// The lines kept, the latest last. Throws StoreError.
    QList<QByteArray> notes() const;
    /// The number of the latest line kept, which dropNotes() takes; 0 when none is. Throws StoreError.
    qint64 lastNoteNumber() const;
    /// Drops the oldest lines kept up to the number, at most so many: many at once would hold up the main thread.
    /// Later ones stay. Gives whether some up to the number are left. Throws StoreError.
    bool dropNotes(qint64 upTo, qint64 most);

    /// A live query: calls the function whenever records of one of the types have changed, while the receiver lives.
    template <typename... Types>
    void observe(const QObject* receiver, std::function<void()> refresh) const
    {
        observeKinds({Types::kind...}, receiver, std::move(refresh));
    }

signals:
    /// After a save or a reload that changed something.
    void changed(const QList<qm::RecordChange>& changes);
    /// Only for this context's own saves; it comes before changed().
    void saved(const QList<qm::RecordChange>& changes);

private:
    void observeKinds(QList<RecordKind> kinds, const QObject* receiver, std::function<void()> refresh) const;
    void read();
    QList<RecordChange> save();

    ModelContainer& m_container;
    std::shared_ptr<StoreFile> m_file;
    RecordSet m_records;
    QList<QByteArray> m_notes;
    quint64 m_revision = 0;
    bool m_inTransaction = false;
};

} // namespace qm
