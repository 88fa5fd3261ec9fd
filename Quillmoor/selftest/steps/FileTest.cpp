/*
 * Holds the local and the remote test folder and decides whether a step may act on them. The
 * constructor fills the local one; connected() later supplies the backend and the home folder from
 * which remote paths are built. The require functions rest on isInTestFolders: when that or their
 * own condition fails, they log a failed check and throw FileStepsEnded. Lookups on the server use
 * the stored backend in the background and do not depend on what the pane shows.
 */
#include "Quillmoor/selftest/steps/FileTest.h"

#include "Quillmoor/selftest/Details.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/files/RemotePath.h"

#include <QCoreApplication>
#include <QDir>

namespace qm::selftest {

namespace {

QString processID()
{
    return QString::number(QCoreApplication::applicationPid());
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        throw FileError(path, EIO, file.errorString());
}

// Makes five entries at the top level and one inside ordner. Other steps count on these names and
// on the text, such as "alpha" in a.txt, which the file view has to show. ordner must come before
// innen.txt, since opening a file for writing creates no folders. mkdir also fails if ordner
// exists already, so the folder has to start out empty. groß.bin gets 0x200000 bytes, which is 2
// MiB.
void fill(const ScopedFolder& folder)
{
    if (!QDir(folder.path()).mkdir("ordner"))
        throw FileError(folder.filePath("ordner"), EIO);
    writeFile(folder.filePath("a.txt"), "alpha\n");
    writeFile(folder.filePath("b.txt"), "bravo-bravo\n");
    writeFile(folder.filePath(".versteckt"), "x");
    writeFile(folder.filePath("ordner/innen.txt"), "innen");
    writeFile(folder.filePath("groß.bin"), QByteArray(0x200000, 'Z'));
}

QStringList namesOf(const std::vector<FileEntry>& entries)
{
    QStringList names;
    for (const FileEntry& entry : entries)
        names << entry.displayName();
    return names;
}

} // namespace

// m_localFolder is computed from m_local and therefore has to stay declared after it in the class.
// The process id in both names keeps runs at the same time apart.
FileTest::FileTest(SelfTest& test)
    : test(test),
      m_remoteName("qm-sftp-test-" + processID()),
      m_local(test.config().outDir + "/files-" + processID()),
      m_localFolder(QFile::encodeName(m_local.path()))
{
    fill(m_local);
}

FileBrowserSession& FileTest::tab() const
{
    // The pointer is a QPointer and turns null by itself when the session is destroyed, so this
    // also catches a tab that was closed in the middle of the steps.
    if (!m_tab)
        throw Error("SFTP-Tab fehlt");
    return *m_tab;
}

QByteArray FileTest::localPath(const QString& name) const
{
    return RemotePath::join(m_localFolder, name.toUtf8());
}

bool FileTest::existsLocally(const QString& name) const
{
    return QFile::exists(m_local.filePath(name));
}

QByteArray FileTest::remoteFolder() const
{
    // The empty result before connected() is what isInTestFolders tests for, so a path made from
    // the folder's name alone never counts as the test folder.
    return m_remoteHome.isEmpty() ? QByteArray() : RemotePath::join(m_remoteHome, m_remoteName.toUtf8());
}

QByteArray FileTest::remotePath(const QString& name) const
{
    return RemotePath::join(remoteFolder(), name.toUtf8());
}

void FileTest::connected()
{
    m_remote = right().backend();
    m_remoteHome = right().path();
}

std::optional<FileEntry> FileTest::entryNamed(const FilePane& pane, const QString& name)
{
    for (int row = 0; row < pane.rowCount(); ++row) {
        if (pane.entryAt(row).displayName() == name)
            return pane.entryAt(row);
    }
    return std::nullopt;
}

QStringList FileTest::names(const FilePane& pane)
{
    return namesOf(pane.entries());
}

QString FileTest::cursorText(const FilePane& pane)
{
    return pane.cursor() ? QString::fromUtf8(*pane.cursor()) : "-";
}

QString FileTest::marksText(const FilePane& pane)
{
    QStringList marks;
    for (const QByteArray& path : pane.marked())
        marks << QString::fromUtf8(path);
    // The marks come from a set without a fixed order; sorted, the same marks give the same text.
    marks.sort();
    return listText(marks);
}

bool FileTest::isInTestFolders() const
{
    // hasTab() has to come first, because left() and right() throw without a tab. The backend is
    // compared as well as the path, so a pane that shows the same path through another connection
    // is refused.
    return hasTab() && !remoteFolder().isEmpty() && madeRemoteFolder && left().isReady() && right().isReady() &&
           left().path() == m_localFolder && right().path() == remoteFolder() && right().backend() == m_remote;
}

QString FileTest::whereText() const
{
    if (!hasTab())
        return "kein Tab";
    return "links " + quoted(QString::fromUtf8(left().path())) + ", rechts " +
           quoted(QString::fromUtf8(right().path())) + ", Testordner " + flagText(madeRemoteFolder);
}

void FileTest::requireTestFolders(const QString& action) const
{
    if (isInTestFolders())
        return;
    test.check(action + " nur in den Testordnern", false, whereText());
    throw FileStepsEnded();
}

void FileTest::requireSelection(const QString& action, Side side, const QStringList& selection) const
{
    // The names are compared as a list, so their order counts too: for {"a.txt", "b.txt"} the
    // selection must come in just that order. The pane is asked only after isInTestFolders has
    // made sure that there is a tab.
    const bool isSafe =
        isInTestFolders() && tab().activeSide() == side && namesOf(tab().pane(side).selection()) == selection;
    if (isSafe)
        return;
    const QString detail =
        hasTab() ? whereText() + ", Auswahl " + listText(namesOf(tab().pane(side).selection())) : whereText();
    test.check(action + " nur in den Testordnern", false, detail);
    throw FileStepsEnded();
}

void FileTest::requireEntry(const QString& action, Side side, const std::optional<FileEntry>& entry,
                            const QString& name) const
{
    // Compares the whole path, so an entry of the same name in another folder is refused. An empty
    // entry fails too, which lets a caller pass nullopt when it found nothing suitable.
    const QByteArray expected = side == Side::left ? localPath(name) : remotePath(name);
    if (isInTestFolders() && entry && entry->path == expected)
        return;
    test.check(action + " nur in den Testordnern", false,
               whereText() + ", Eintrag " + (entry ? quoted(QString::fromUtf8(entry->path)) : "-"));
    throw FileStepsEnded();
}

QCoro::Task<std::optional<FileEntry>> FileTest::statRemote(QByteArray path) const
{
    if (!m_remote)
        throw Error("keine Verbindung");
    // The background work gets its own copies of the backend pointer and the path, so it stays
    // valid even if m_remote is replaced meanwhile.
    auto looking = inBackground([backend = m_remote, path] { return backend->stat(path); });
    co_return co_await looking;
}

QCoro::Task<bool> FileTest::isNotFound(QByteArray path) const
{
    try {
        const std::optional<FileEntry> entry = co_await statRemote(path);
        co_return !entry;
    } catch (const std::exception& error) {
        // After an error the answer is false, the same as for an entry that still exists, so a
        // lost connection cannot pass for a successful deletion.
        test.log("       (" + QString::fromUtf8(path) + ": " + describe(error) + ')');
    }
    co_return false;
}

} // namespace qm::selftest
