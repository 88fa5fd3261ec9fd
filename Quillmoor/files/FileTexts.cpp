/*
 * Turns the properties of a file entry into the words and numbers shown to the user, with a dash
 * where a value does not apply or is not known. The functions hold no state and build on one
 * another, so sizes and counts read alike wherever they appear.
 */
#include "Quillmoor/files/FileTexts.h"

#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/RemotePath.h"

#include <QDateTime>

namespace qm::FileTexts {

namespace {

constexpr QStringView nothing = u"–";

} // namespace

QString byteCount(quint64 bytes)
{
    return byteCountText(bytes);
}

QString size(const FileEntry& entry)
{
    // Links to folders get the dash as well, if they count as directory-like.
    return entry.isDirectoryLike() ? nothing.toString() : byteCount(entry.size);
}

QString modified(const FileEntry& entry)
{
    if (!entry.modified)
        return nothing.toString();
    return modifiedText(entry.modified->toDateTime());
}

QString kind(const FileEntry& entry)
{
    switch (entry.kind) {
    case FileEntry::Kind::directory: return Tr::tr("Ordner");
    case FileEntry::Kind::symlink: return entry.linksToDirectory ? Tr::tr("Link (Ordner)") : Tr::tr("Link");
    case FileEntry::Kind::other: return Tr::tr("Sonstiges");
    // Only plain files go on to the extension below.
    case FileEntry::Kind::file: break;
    }
    const QByteArray extension = RemotePath::extension(entry.name);
    // The extension is lowercased, so "A.TXT" and "b.txt" are of the same kind, which also matters
    // where entries are grouped by this text.
    return extension.isEmpty() ? Tr::tr("Datei") : QString::fromUtf8(extension).toLower();
}

QString sizeAndDate(const FileEntry& entry)
{
    if (!entry.modified)
        return size(entry);
    return size(entry) + " · " + germanLocale().toString(entry.modified->toDateTime(), u"d. MMM yyyy, HH:mm");
}

QString objectCount(qsizetype count)
{
    return count == 1 ? Tr::tr("1 Objekt") : Tr::tr("%1 Objekte").arg(count);
}

QString items(const std::vector<FileEntry>& items)
{
    return items.size() == 1 ? '"' + items.front().displayName() + '"' : objectCount(std::ssize(items));
}

} // namespace qm::FileTexts
