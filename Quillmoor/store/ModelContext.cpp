#include "Quillmoor/store/ModelContext.h"

#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/store/StoreFile.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QScopedValueRollback>

namespace qm {

ModelContext::ModelContext(ModelContainer& container) : m_container(container), m_file(container.m_file)
{
    read();
}

void ModelContext::transaction(const std::function<void()>& writes)
{
    if (m_inTransaction) {
        writes();
        return;
    }
    // Writing from a stale copy would undo what another context has saved.
    if (m_revision != m_file->revision())
        reload();

    // The records remember what the writes replace, as a copy of a large table for each one would take longer than
    // the writes.
    QList<RecordChange> changes;
    try {
        const QScopedValueRollback entered(m_inTransaction, true);
        writes();
        changes = save();
    } catch (...) {
        m_records.rollBack();
        m_notes.clear();
        throw;
    }
    m_records.forgetTouched();
    if (!changes.isEmpty()) {
        emit saved(changes);
        emit changed(changes);
    }
}

QList<RecordChange> ModelContext::save()
{
    m_records.nullifyTouched();
    const QList<RecordChange> changes = m_records.touchedChanges();
    if (changes.isEmpty() && m_notes.isEmpty())
        return changes;
    const QList<QByteArray> kept = std::exchange(m_notes, {});
    try {
        m_file->write(m_records, changes, kept);
    } catch (const sqlite::Failure& failure) {
        throw StoreError(Tr::tr("Speichern fehlgeschlagen: %1").arg(failure.description()));
    }
    m_revision = m_file->revision();
    return changes;
}

void ModelContext::keepNote(const QByteArray& line)
{
    Q_ASSERT(m_inTransaction);
    m_notes.append(line);
}

QList<QByteArray> ModelContext::notes() const
{
    try {
        return m_file->notes();
    } catch (const sqlite::Failure& failure) {
        throw StoreError(Tr::tr("Datenbank lässt sich nicht lesen: %1").arg(failure.description()));
    }
}

qint64 ModelContext::lastNoteNumber() const
{
    try {
        return m_file->lastNoteNumber();
    } catch (const sqlite::Failure& failure) {
        throw StoreError(Tr::tr("Datenbank lässt sich nicht lesen: %1").arg(failure.description()));
    }
}

bool ModelContext::dropNotes(qint64 upTo, qint64 most)
{
    try {
        return m_file->dropNotes(upTo, most);
    } catch (const sqlite::Failure& failure) {
        throw StoreError(Tr::tr("Speichern fehlgeschlagen: %1").arg(failure.description()));
    }
}

void ModelContext::reload()
{
    Q_ASSERT(!m_inTransaction);
    const RecordSet before = m_records;
    read();
    if (const auto changes = m_records.changesSince(before); !changes.isEmpty())
        emit changed(changes);
}

void ModelContext::read()
{
    try {
        m_records = m_file->read();
    } catch (const sqlite::Failure& failure) {
        throw StoreError(Tr::tr("Datenbank lässt sich nicht öffnen: %1").arg(failure.description()), m_file->path());
    }
    m_records.nullify();
    m_records.forgetTouched();
    m_revision = m_file->revision();
}

void ModelContext::observeKinds(QList<RecordKind> kinds, const QObject* receiver, std::function<void()> refresh) const
{
    connect(this, &ModelContext::changed, receiver,
            [kinds = std::move(kinds), refresh = std::move(refresh)](const QList<RecordChange>& changes) {
                if (std::ranges::any_of(changes, [&](const auto& change) { return kinds.contains(change.kind); }))
                    refresh();
            });
}

} // namespace qm
