/*
 * Opens the file dialogs and the color dialog as sheets on a real window and checks what a user
 * would see: the texts in the file list, and whether frames and buttons stay on the screen. The
 * functions that open a dialog are not asked for it; each test polls attachedSheet until it
 * appears, measures it and then rejects it. The scale test also starts its own executable again,
 * so that the same checks run at scale 2.
 */
#include "Quillmoor/ui/FileDialogs.h"

#include "Quillmoor/ui/ColorWell.h"
#include "Quillmoor/ui/Sheet.h"
#include "tests/support/Support.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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
        // Setting a file time needs an open file. ReadWrite keeps the bytes just written, while
        // WriteOnly alone would truncate the file and spoil the expected size.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QWidget window;
    window.resize(900, 700);
    window.show();
    chooseFileToOpen(&window, {.title = "Öffnen", .folder = folder.path()}, [](const QString&) {});
    QFileDialog* dialog = nullptr;
    // The cast gives null while no sheet is attached, and also for a sheet of another type, so
    // polling goes on until the file dialog itself is there.
    ASSERT_TRUE(eventually([&] { return (dialog = qobject_cast<QFileDialog*>(attachedSheet(&window))); }));
    const auto* list = dialog->findChild<QTreeView*>();
    ASSERT_TRUE(list);
    // Finds a row by its name, so the sort order does not matter. Rows are counted under the
    // view's root index, the folder shown, not at the top of the model. An unknown name gives an
    // empty string, which the wait below uses to notice that the folder is not listed yet.
    const auto cell = [&](const QString& name, int column) {
        const QAbstractItemModel& model = *list->model();
        for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
            if (model.index(row, 0, list->rootIndex()).data().toString() == name)
                return model.index(row, column, list->rootIndex()).data().toString();
        }
        return QString();
    };
    ASSERT_TRUE(eventually([&] { return !cell("gross", 1).isEmpty(); }));
    // Bytes are shown as they are, kilobytes without decimals (2630 gives 3) and megabytes with
    // one decimal after a comma (1234567 gives 1,2).
    EXPECT_EQ(cell("klein", 1), "586 Byte");
    EXPECT_EQ(cell("mittel", 1), "3 KB");
    EXPECT_EQ(cell("gross", 1), "1,2 MB");
    EXPECT_EQ(cell("klein", 3), "29.12.2026, 11:00");
    // Wide enough to be read whole, with the margins of a cell.
    EXPECT_GT(list->columnWidth(3), list->fontMetrics().horizontalAdvance(cell("klein", 3)) + 12);
    dialog->reject();
}

// At scale 2 a screen of 1600 by 1000 pixels has room for 800 by 500, less than Qt's dialog asks for by itself.
TEST(FileDialogs, FitTheScreenAtAnyScale)
{
    // Qt reads the factor when the application object is created, so changing it in this process
    // would come too late. The child sees the value 2 and skips this block, which ends the
    // recursion.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != "2") {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_SCALE_FACTOR", "2");
        // The filter limits the child to this one test. A failed expectation there comes back as a
        // non-zero status, with the child's output as the message.
        const ToolResult doubled = runTool(QCoreApplication::applicationFilePath(),
                                           {"--gtest_filter=FileDialogs.FitTheScreenAtAnyScale"}, {}, environment);
        EXPECT_EQ(doubled.status, 0) << doubled.out.toStdString();
    }
    const QTemporaryDir folder;
    QWidget window;
    window.resize(700, 450);
    window.show();
    using Choose = void (*)(QWidget*, const FileRequest&, PathAction);
    for (const Choose choose : {Choose(chooseFileToSave), Choose(chooseFileToOpen), Choose(chooseFolder)}) {
        choose(&window, {.title = "Exportieren", .folder = folder.path(), .name = "a.korvalune"},
               [](const QString&) {});
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(eventually([&] { return (dialog = qobject_cast<QFileDialog*>(attachedSheet(&window))); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Exposure only says that the window is on the screen. The extra time lets pending layout
        // and move events be handled before the geometry is read.
        spin(200ms);
        const QRect area = dialog->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(dialog->frameGeometry()))
            << "frame " << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height() << " on "
            << area.width() << "x" << area.height() << " at scale " << dialog->devicePixelRatio();
        // A frame that fits does not prove that its buttons do, so each is mapped to screen
        // coordinates and checked by itself. findChildren also returns hidden buttons, whose
        // positions mean nothing here.
        for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isVisible()) {
                EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint()), button->size())))
                    << button->text().toStdString();
            }
        }
        dialog->reject();
        // Without this wait the next round could pick up the dialog that is just closing.
        ASSERT_TRUE(eventually([&] { return !attachedSheet(&window); }));
    }

    auto* well = new ColorWell;
    well->setParent(&window);
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    well->show();
    well->click();
    QDialog* colors = nullptr;
    ASSERT_TRUE(eventually([&] { return (colors = attachedSheet(&window)); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(colors));
    spin(200ms);
    const QRect area = colors->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(colors->frameGeometry()))
        << "frame " << colors->frameGeometry().width() << "x" << colors->frameGeometry().height();
    colors->reject();
}

} // namespace qm::test
