#pragma once

#include <QString>

#include <functional>

class QWidget;

// Each of these opens a dialog on the owner's window and returns at once. The action runs with the chosen path, not at
// all when the user cancels, and never after the owner has gone.

namespace qm {

struct FileRequest {
    QString title;
    /// Where the dialog starts; the home folder when empty.
    QString folder;
    /// The proposed name of a file to save.
    QString name;
    /// The only extension that is listed, without its dot. A saved file gets it when it has none.
    QString extension;
    bool showsHidden = false;
};

using PathAction = std::function<void(const QString& path)>;

void chooseFileToOpen(QWidget* owner, const FileRequest& request, PathAction action);
/// Asks before it gives the path of an existing file.
void chooseFileToSave(QWidget* owner, const FileRequest& request, PathAction action);
void chooseFolder(QWidget* owner, const FileRequest& request, PathAction action);

} // namespace qm
