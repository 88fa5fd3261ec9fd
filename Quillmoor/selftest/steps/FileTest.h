#pragma once

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/selftest/ScopedFolder.h"
#include "Quillmoor/selftest/SelfTest.h"

namespace qm::selftest {

/// What the steps in a file tab work on: a local folder of known files on the left, and on the right a folder that
/// the run makes on the key host's server for itself.
///
/// Nothing is moved, renamed, changed or deleted unless both panes show exactly those two folders with the expected
/// rows selected. Otherwise the steps end, so that what went wrong before never turns them on the user's own files.
class FileTest {
public:
    using Side = PaneSide;

    /// Fills the local folder anew. Throws FileError.
    explicit FileTest(SelfTest& test);

    SelfTest& test;

    /// These throw once the tab is gone.
    FileBrowserSession& tab() const;
    FilePane& left() const { return tab().left(); }
    FilePane& right() const { return tab().right(); }
    bool hasTab() const { return !m_tab.isNull(); }
    void setTab(FileBrowserSession* tab) { m_tab = tab; }

    const QByteArray& localFolder() const { return m_localFolder; }
    QByteArray localPath(const QString& name) const;
    bool existsLocally(const QString& name) const;
    /// "qm-sftp-test-" and the process id.
    const QString& remoteName() const { return m_remoteName; }
    /// Empty until the right pane has connected.
    QByteArray remoteFolder() const;
    QByteArray remotePath(const QString& name) const;
    const std::shared_ptr<FileBackend>& remote() const { return m_remote; }
    /// Takes the right pane's backend and folder, once it is ready.
    void connected();
    /// Only a folder that this run has made is ever removed.
    bool madeRemoteFolder = false;

    static std::optional<FileEntry> entryNamed(const FilePane& pane, const QString& name);
    static bool lists(const FilePane& pane, const QString& name) { return entryNamed(pane, name).has_value(); }
    static QStringList names(const FilePane& pane);
    /// The cursor's path or "-", for a detail.
    static QString cursorText(const FilePane& pane);
    /// The marks, sorted, for a detail.
    static QString marksText(const FilePane& pane);

    /// Records a failed check and ends the steps unless both panes show the test folders.
    void requireTestFolders(const QString& action) const;
    /// The same, and unless the side is active and what
    /// a command there acts on is exactly the named rows.
    void requireSelection(const QString& action, Side side, const QStringList& selection) const;
    /// The same for the entry that a sheet is about.
    void requireEntry(const QString& action, Side side, const std::optional<FileEntry>& entry,
                      const QString& name) const;

    /// The remote folder's entry; nothing when it is not there. Throws when that cannot be told.
    QCoro::Task<std::optional<FileEntry>> statRemote(QByteArray path) const;
    /// Only the server's "not found" tells that an entry is gone; a failure to look does not.
    QCoro::Task<bool> isNotFound(QByteArray path) const;

private:
    bool isInTestFolders() const;
    QString whereText() const;

    QPointer<FileBrowserSession> m_tab;
    const QString m_remoteName;
    ScopedFolder m_local;
    const QByteArray m_localFolder;
    QByteArray m_remoteHome;
    std::shared_ptr<FileBackend> m_remote;
};

/// Ends the file steps early. The check that tells why has been logged.
struct FileStepsEnded : std::exception {
    const char* what() const noexcept override { return "file steps ended"; }
};

/// The groups of the file steps, in their order.
QCoro::Task<> openFileTab(FileTest& files);
QCoro::Task<> makeRemoteFolder(FileTest& files);
QCoro::Task<> markAndTransfer(FileTest& files);
QCoro::Task<> resolveAndEdit(FileTest& files);
QCoro::Task<> deleteAndView(FileTest& files);
QCoro::Task<> checkListFeatures(FileTest& files);
QCoro::Task<> checkHiddenAndTyping(FileTest& files);
QCoro::Task<> dragBetweenPanes(FileTest& files);
/// Runs however the others ended, and removes the two folders.
QCoro::Task<> closeFileTab(FileTest& files);

} // namespace qm::selftest
