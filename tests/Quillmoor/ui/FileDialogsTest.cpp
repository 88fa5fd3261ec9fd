#include "Quillmoor/ui/FileDialogs.h"

#include "Quillmoor/ui/Sheet.h"
#include "tests/support/Support.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>

namespace qm::test {

// The rig runs in LANG=C.UTF-8, where Qt's own texts would be "586 bytes", "2.57 KiB" and "29 Dec".
TEST(FileDialogs, ShowSizesAndDatesInGermanWhateverTheLocale)
{
    const QTemporaryDir folder;
    const QDateTime time(QDate(2026, 12, 29), QTime(11, 0));
    const QList<std::pair<QString, qint64>> files{{"klein", 586}, {"mittel", 2630}, {"gross", 1'234'567}};
    for (const auto& [name, size] : files) {
        writeFile(folder.filePath(name), QByteArray(size, 'x'));
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QWidget window;
    window.resize(900, 700);
    window.show();
    chooseFileToOpen(&window, {.title = "Öffnen", .folder = folder.path()}, [](const QString&) {});
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(eventually([&] { return (dialog = qobject_cast<QFileDialog*>(attachedSheet(&window))); }));
    const auto* list = dialog->findChild<QTreeView*>();
    ASSERT_TRUE(list);
    const auto cell = [&](const QString& name, int column) {
        const QAbstractItemModel& model = *list->model();
        for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
            if (model.index(row, 0, list->rootIndex()).data().toString() == name)
                return model.index(row, column, list->rootIndex()).data().toString();
        }
        return QString();
    };
    ASSERT_TRUE(eventually([&] { return !cell("gross", 1).isEmpty(); }));
    EXPECT_EQ(cell("klein", 1), "586 Byte");
    EXPECT_EQ(cell("mittel", 1), "3 KB");
    EXPECT_EQ(cell("gross", 1), "1,2 MB");
    EXPECT_EQ(cell("klein", 3), "29.12.2026, 11:00");
    // Wide enough to be read whole, with the margins of a cell.
    EXPECT_GT(list->columnWidth(3), list->fontMetrics().horizontalAdvance(cell("klein", 3)) + 12);
    dialog->reject();
}

} // namespace qm::test
