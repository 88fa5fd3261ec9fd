/*
 * Sets up a `QFileDialog` for opening a file, saving one or choosing a folder. `makeDialog` does
 * what the three share: icons, texts, size, filters and the delivery of the path. Each public
 * function then adds its mode and opens the dialog without blocking. The dialog deletes itself on
 * closing, and the connection that runs the action ends with the owner.
 */
#include "Quillmoor/ui/FileDialogs.h"

#include "Quillmoor/ui/ScreenRoom.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace qm {

namespace {

class SymbolProvider : public QFileIconProvider {
public:
    // Everything that is not a plain file, drives included, gets the folder symbol.
    QIcon icon(IconType type) const override { return type == File ? m_file : m_folder; }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }

private:
    QIcon m_file = symbolIcon("doc.fill", Palette::muted);
    QIcon m_folder = symbolIcon("folder.fill", Palette::blue);
};

// The order is that of the columns in `QFileSystemModel`, because the values are compared with its
// column numbers.
enum Column { Name, Size, Type, Modified };

/// Qt's own dialog writes sizes and dates in the locale of the environment; here they read as everywhere else.
class GermanFileTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != Size && index.column() != Modified))
            return QIdentityProxyModel::data(index, role);
        // The file model understands only its own indexes, so the proxy's index is mapped before
        // size or date is asked for.
        const QModelIndex source = mapToSource(index);
        if (index.column() == Modified)
            return modifiedText(files->lastModified(source));
        return files->isDir(source) ? QIdentityProxyModel::data(index, role) : byteCountText(files->size(source));
    }
};

/// Qt's own dialog sizes its columns for a smaller typeface.
void fitColumns(const QFileDialog& dialog)
{
    // A dialog that is not built from Qt's widgets has no such view and is left as it is.
    if (auto* list = dialog.findChild<QTreeView*>()) {
        list->setColumnWidth(Name, 340);
        list->setColumnWidth(Size, 100);
        list->hideColumn(Type);
        const QString longestDate = modifiedText(QDateTime(QDate(2000, 12, 28), QTime(20, 48)));
        list->setColumnWidth(Modified, list->fontMetrics().horizontalAdvance(longestDate) + 32);
    }
}

QFileDialog* makeDialog(QWidget* owner, const FileRequest& request, PathAction action)
{
    // Made once and shared by all dialogs. A dialog does not own its icon provider, so this one
    // has to outlive them.
    static SymbolProvider symbols;
    auto* dialog = new QFileDialog(owner, request.title, request.folder.isEmpty() ? QDir::homePath() : request.folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setIconProvider(&symbols);
    dialog->setSupportedSchemes({"file"});
    resizeWithinScreen(dialog, owner, {820, 500});
    dialog->setProxyModel(new GermanFileTexts(dialog));
    // Comes after the proxy, which gives the view another model and so affects its columns.
    fitColumns(*dialog);
    if (request.showsHidden)
        dialog->setFilter(dialog->filter() | QDir::Hidden);
    if (!request.extension.isEmpty()) {
        // For the extension "txt" the list offers "*.txt" first and all files second, and the name
        // "notes" is saved as "notes.txt".
        dialog->setNameFilters({"*." + request.extension, Tr::tr("Alle Dateien (*)")});
        dialog->setDefaultSuffix(request.extension);
    }
    // `accepted` comes when the dialog has closed, so that the action may open a sheet.
    QObject::connect(dialog, &QDialog::accepted, owner, [dialog, action = std::move(action)] {
        // Deletion on close waits for the event loop, so the selection can still be read here.
        if (const QStringList paths = dialog->selectedFiles(); !paths.isEmpty())
            action(paths.first());
    });
    return dialog;
}

} // namespace

void chooseFileToOpen(QWidget* owner, const FileRequest& request, PathAction action)
{
    QFileDialog* dialog = makeDialog(owner, request, std::move(action));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->open();
}

void chooseFileToSave(QWidget* owner, const FileRequest& request, PathAction action)
{
    QFileDialog* dialog = makeDialog(owner, request, std::move(action));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The file mode stays at Qt's default, `AnyFile`, which accepts a name that does not exist
    // yet.
    dialog->selectFile(request.name);
    dialog->open();
}

void chooseFolder(QWidget* owner, const FileRequest& request, PathAction action)
{
    QFileDialog* dialog = makeDialog(owner, request, std::move(action));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->open();
}

} // namespace qm
