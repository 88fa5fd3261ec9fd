#pragma once

#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/store/Sqlite.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>

namespace qm::test {

/// An empty store on disk.
class StoreFixture : public testing::Test {
protected:
    template <typename T>
    T add(T record)
    {
        context.insert(record);
        return record;
    }

    /// What a new start of the program would find.
    template <typename T>
    QList<T> onDisk() const
    {
        return ModelContainer(folder.path()).mainContext().all<T>();
    }

    void executeOnDisk(const QByteArray& sql) const
    {
        sqlite::Connection(folder.filePath("Quillmoor.store")).execute(sql);
    }

    /// Lets every save fail that writes to the table, until mendSaving().
    void breakSaving(const QByteArray& table = "Host") const
    {
        for (const QByteArray event : {"INSERT", "DELETE"}) {
            executeOnDisk("CREATE TRIGGER broken" + event + " BEFORE " + event + " ON " + table +
                          " BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
        }
    }

    void mendSaving() const { executeOnDisk("DROP TRIGGER brokenINSERT; DROP TRIGGER brokenDELETE"); }

    QTemporaryDir folder;
    ModelContainer container{folder.path()};
    ModelContext& context = container.mainContext();
};

} // namespace qm::test
