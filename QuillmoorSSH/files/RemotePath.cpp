/*
 * Splits and joins slash-separated paths as plain bytes, turning them into text only for display.
 */
#include "QuillmoorSSH/files/RemotePath.h"

#include <QList>

namespace qm::RemotePath {

namespace {

QByteArrayList components(const QByteArray& path)
{
    // Empty pieces come from leading, doubled and trailing slashes: "/a//b/" leaves "a" and "b",
    // the root leaves nothing.
    QByteArrayList pieces = path.split('/');
    pieces.removeAll(QByteArray());
    return pieces;
}

} // namespace

QByteArray join(const QByteArray& directory, const QByteArray& name)
{
    return directory.endsWith('/') ? directory + name : directory + '/' + name;
}

QByteArray parent(const QByteArray& path)
{
    // One trailing slash is ignored, so "/a/b/" gives "/a".
    const qsizetype slash = (path.endsWith('/') ? path.chopped(1) : path).lastIndexOf('/');
    return slash > 0 ? path.first(slash) : "/";
}

QByteArray name(const QByteArray& path)
{
    const QByteArrayList pieces = components(path);
    return pieces.isEmpty() ? "/" : pieces.last();
}

QString displayName(const QByteArray& path)
{
    return QString::fromUtf8(name(path));
}

QByteArray extension(const QByteArray& name)
{
    const qsizetype point = name.lastIndexOf('.');
    return point > 0 ? name.sliced(point + 1) : QByteArray();
}

std::vector<Crumb> crumbs(const QByteArray& path)
{
    std::vector<Crumb> result{{"/", "/"}};
    for (const QByteArray& piece : components(path))
        result.push_back({piece, join(result.back().path, piece)});
    return result;
}

bool isWithin(const QByteArray& path, const QByteArray& directory)
{
    // Joining an empty name only adds the closing slash, without which "/ab" would count as lying
    // within "/a".
    return path == directory || path.startsWith(join(directory, {}));
}

} // namespace qm::RemotePath
