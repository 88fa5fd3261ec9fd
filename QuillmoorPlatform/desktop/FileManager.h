#pragma once

#include <QByteArrayList>
#include <QUrl>

#include <optional>

/// The desktop's file manager and default applications. Paths are bytes; nothing here waits or reports a failure.
namespace qm::FileManager {

QUrl fileUrl(const QByteArray& path);
/// The plain absolute path that a URL names; nothing unless it is a file of this machine.
std::optional<QByteArray> localPath(const QUrl& url);

/// Opens a file or folder with its default application.
void open(const QByteArray& path);
/// Shows the files, of which there is at least one, selected. Where no file manager can do that, their folder opens.
void reveal(const QByteArrayList& paths);

} // namespace qm::FileManager
