/*
 * Turns byte paths into file URLs and back, and passes them to the desktop. reveal() asks the file
 * manager over D-Bus and falls back to open() when the call fails.
 */
#include "QuillmoorPlatform/desktop/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QSysInfo>

namespace qm::FileManager {

QUrl fileUrl(const QByteArray& path)
{
    // Encoding the raw bytes keeps names that are not valid UTF-8 intact; slashes stay as
    // separators.
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

std::optional<QByteArray> localPath(const QUrl& url)
{
    const QStringList thisMachine{"", "localhost", QSysInfo::machineHostName()};
    if (!url.isLocalFile() || !thisMachine.contains(url.host(), Qt::CaseInsensitive))
        return std::nullopt;
    // Decoded before the split, so an encoded slash separates components too and the checks below
    // see the real names.
    QByteArrayList components = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).split('/');
    const bool isAbsolute = components.size() > 1 && components.first().isEmpty();
    // Drops empty and "." components: "/a//./b/" becomes "/a/b". A ".." is refused below, not
    // resolved.
    components.removeIf([](const QByteArray& name) { return name.isEmpty() || name == "."; });
    const QByteArray path = '/' + components.join('/');
    if (!isAbsolute || components.contains("..") || path.contains('\0'))
        return std::nullopt;
    return path;
}

void open(const QByteArray& path)
{
    QDesktopServices::openUrl(fileUrl(path));
}

void reveal(const QByteArrayList& paths)
{
    QStringList urls;
    for (const QByteArray& path : paths)
        urls << fileUrl(path).toString(QUrl::FullyEncoded);
    QDBusMessage request = QDBusMessage::createMethodCall(
        "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems");
    request << urls << QString();

    // Keeps the trailing slash, so a file directly under the root gives "/" and not an empty path.
    const QByteArray folder = paths.first().left(paths.first().lastIndexOf('/') + 1);
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(request));
    // Runs when the reply arrives, after reveal() has returned, hence the copy of the folder.
    QObject::connect(call, &QDBusPendingCallWatcher::finished, call, [call, folder] {
        if (call->isError())
            open(folder);
        call->deleteLater();
    });
}

} // namespace qm::FileManager
