#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

/// Slash-separated paths, on a server and on the local disk alike. Nothing here touches a file system or resolves "..".
namespace qm::RemotePath {

struct Crumb {
    QByteArray name;
    QByteArray path;

    bool operator==(const Crumb&) const = default;
};

QByteArray join(const QByteArray& directory, const QByteArray& name);
/// The root is its own parent.
QByteArray parent(const QByteArray& path);
/// The last component; "/" for the root.
QByteArray name(const QByteArray& path);
/// The last component, for showing.
QString displayName(const QByteArray& path);
/// What follows the last point of a name; empty when that is its first character, as in ".profile".
QByteArray extension(const QByteArray& name);
/// The root and every folder on the way to the path.
std::vector<Crumb> crumbs(const QByteArray& path);
/// Whether the path is that folder or lies below it, going by the text alone.
bool isWithin(const QByteArray& path, const QByteArray& directory);

} // namespace qm::RemotePath
