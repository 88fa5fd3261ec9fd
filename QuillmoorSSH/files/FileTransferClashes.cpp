#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/FileTransfer.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/files/Replacement.h"
#include "QuillmoorSSH/files/TargetFile.h"

namespace qm {

/// Never gives Cancel: that is thrown.
ConflictChoice FileTransfer::askConflict(const FileEntry& item, const FileEntry& existing)
{
    if (m_remembered)
        return *m_remembered;
    const ConflictAnswer answer = resolve(
        {item.displayName(), existing.path, item.isDirectoryLike(), existing.isDirectoryLike(), item, existing});
    if (answer.choice == ConflictChoice::cancel)
        cancel();
    checkCancelled();
    if (answer.applyToAll)
        m_remembered = answer.choice;
    return answer.choice;
}

/// The first free path of "name 2.txt", "name 3.txt" and so on.
QByteArray FileTransfer::uniqueTarget(const QByteArray& name, const QByteArray& directory)
{
    const QByteArray extension = RemotePath::extension(name);
    const QByteArray suffix = extension.isEmpty() ? QByteArray() : '.' + extension;
    const QByteArray base = RemotePath::join(directory, name.chopped(suffix.size()));
    for (qint64 number = 2;; ++number) {
        checkCancelled();
        const QByteArray candidate = base + ' ' + QByteArray::number(number) + suffix;
        if (!m_destination->stat(candidate))
            return candidate;
    }
}

/// Puts the whole draft in its place. A name that was free and has been taken meanwhile is a clash like any other, so
/// the other entry stays unless the answer is to replace it. False when the answer is to skip.
bool FileTransfer::place(const FileEntry& item, TargetFile& target, quint64 size, std::optional<FileEntry>& displaced)
{
    const auto confirm = [&] { requireSource(item, true); };
    for (;;) {
        try {
            displaced = target.commit(size, confirm);
            return true;
        } catch (const TargetFile::Taken& taken) {
            switch (askConflict(item, taken.existing)) {
            case ConflictChoice::replace: target.replace(taken.existing); break;
            case ConflictChoice::keepBoth:
                target.rename(uniqueTarget(item.name, RemotePath::parent(target.path())));
                break;
            default: return false;
            }
        }
    }
}

/// Deletes what a replacement has set aside. Its replacement is in place, so what a lost connection leaves of it is a
/// draft like any other.
void FileTransfer::removeAside(const FileEntry& aside)
{
    try {
        Replacement::removeAside(*m_destination, aside);
    } catch (const Error& error) {
        if (!isConnectionLoss(error))
            throw;
        m_drafts.begin(aside.path, aside.kind == FileEntry::Kind::directory);
        record(
            error.description() +
                Tr::tr(" (der bisherige Stand \"%1\" wird beim nächsten Verbinden entfernt)").arg(aside.displayName()),
            error);
    }
}

} // namespace qm
