#pragma once

#include "Quillmoor/files/PaneSide.h"
#include "QuillmoorSSH/files/FileEntry.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

class QMimeData;

namespace qm {

class FileBrowserSession;
class FilePane;

/// The row under the pointer when a drag began.
struct FileDragItem {
    QString token;
    QByteArray name;
    /// Only for a file of the local disk.
    std::optional<QByteArray> localPath;
    bool isDirectory = false;
};

/// Dragging rows within a file tab, out to other programs, and files in from them. Within the process a drag carries
/// only a token for its entries. Main thread only.
namespace FileDrag {

/// Begins a drag of the entry, or of all marked rows when it is one of them. It replaces the drag before.
FileDragItem makePayload(FileBrowserSession& browser, const FilePane& pane, const FileEntry& entry);
/// What the drag carries: the token, and for other programs the item's file, which is fetched when one asks for it.
std::unique_ptr<QMimeData> makeMimeData(const FileDragItem& item);
/// After this no drop takes the drag's rows. Its file can still be exported.
void endDrag();
/// The token of the drag under way.
std::optional<QString> activeToken();

bool canDrop(const QMimeData& data);
/// Copies or moves what was dropped into a folder of the side. False when it is nothing that a pane takes.
bool handleDrop(const QMimeData& data, FileBrowserSession& browser, PaneSide side, const QByteArray& target,
                bool move = false);

/// The path of a local file for the item: its own, or a copy in a private temporary folder. Throws Error.
QCoro::Task<QByteArray> exportFile(FileDragItem item);
/// Deletes those copies. It runs by itself when the application quits.
void removeExports();

/// A line for each start and drop, for the self-test.
QStringList& trace();

} // namespace FileDrag

} // namespace qm
