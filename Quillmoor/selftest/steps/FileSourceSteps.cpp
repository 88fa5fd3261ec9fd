/*
 * Opens a file tab and brings both panes to where the later steps need them: the left on the
 * filled local folder, the right connected to the key host. openTab has to run first, because it
 * hands the new session to FileTest, through which the other steps reach the panes. Without a tab
 * or a connection, FileStepsEnded breaks off the group.
 */
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/steps/FileTest.h"
#include "Quillmoor/tabs/SessionManager.h"

namespace qm::selftest {

namespace {

using ConnKind = ConnectionState::Kind;

/// A pane names the states after what it shows.
QString stateText(const FilePane& pane)
{
    // Indexed by the number of the state's kind, so the order here has to follow
    // ConnectionState::Kind. A kind beyond the end of the list gives an empty name.
    static const QStringList names{"picker", "connecting", "needsPassword", "awaitingTrust",
                                   "ready",  "blocked",    "failed"};
    const ConnectionState& state = pane.state();
    const QString name = names.value(int(state.kind));
    const QString text = state.text.value_or(QString());
    return text.isEmpty() ? name : name + '(' + text + ')';
}

QCoro::Task<> openTab(FileTest& files)
{
    SelfTest& test = files.test;
    // Counted before the click, so that file tabs which are already open do not pass for the new
    // one.
    const qsizetype before = test.manager().tabsOfKind<FileBrowserSession>().size();
    const bool clicked = co_await test.click("tab.sftp.new");
    const bool opened =
        co_await waitUntil([&] { return test.manager().tabsOfKind<FileBrowserSession>().size() == before + 1; });
    test.check("Klick 'SFTP' öffnet SFTP-Tab", clicked && opened);
    // A failed check above does not stop the steps by itself. They go on with the last file tab
    // and end only when there is none.
    if (test.manager().tabsOfKind<FileBrowserSession>().isEmpty())
        throw FileStepsEnded();
    files.setTab(test.manager().tabsOfKind<FileBrowserSession>().last());
    test.check("SFTP-Tab ist aktiv", test.manager().activeTabOfKind<FileBrowserSession>() == &files.tab());
}

QCoro::Task<> showLocalFolder(FileTest& files)
{
    SelfTest& test = files.test;
    co_await test.expect("links lokal bereit", [&] { return files.left().isReady() && files.left().isLocal(); });
    files.left().navigate(files.localFolder());
    // The five rows are ordner, a.txt, b.txt, .versteckt and groß.bin; innen.txt lies one level
    // deeper. The count is reached only if the hidden file is listed as well.
    co_await test.expect(
        "links Testordner geladen",
        [&] { return files.left().path() == files.localFolder() && files.left().rowCount() == 5; },
        [&] { return listText(FileTest::names(files.left())); });
    const std::optional<FileEntry> hidden = FileTest::entryNamed(files.left(), ".versteckt");
    test.check("versteckte Datei wird angezeigt", hidden && hidden->isHidden());
    test.check("Ordner zuerst", files.left().rowCount() > 0 && files.left().entryAt(0).displayName() == "ordner",
               listText(FileTest::names(files.left())));
}

QCoro::Task<> connectRight(FileTest& files)
{
    SelfTest& test = files.test;
    FilePane& right = files.right();
    test.check("rechts Host-Auswahl", right.state().kind == ConnKind::idle);
    co_await delay(500ms);
    test.screenshot("20-sftp-auswahl");
    co_await test.checkClick("Klick Host 'Key-Host' in der Auswahl", "pane.right.picker.host.Key-Host");
    // Either state ends the wait, as the question of trust may not come up. A timeout needs no
    // check here, because the expectation below fails and reports the state.
    co_await waitUntil([&] { return right.state().kind == ConnKind::awaitingTrust || right.isReady(); });
    if (right.state().kind == ConnKind::awaitingTrust)
        co_await test.click("trust.accept");
    const bool isConnected = co_await test.expect(
        "rechts verbunden (SFTP)", [&] { return right.isReady() && right.rowCount() > 0; },
        [&] { return stateText(right); });
    if (!isConnected || !right.backend())
        throw FileStepsEnded();
    // Takes the pane's present path as the parent of the remote test folder, so the right pane
    // must not be navigated anywhere before this.
    files.connected();
    co_await test.click("pane.right.list");
    co_await test.expect("Klick rechts macht rechte Seite aktiv",
                         [&] { return files.tab().activeSide() == PaneSide::right; });
}

} // namespace

QCoro::Task<> openFileTab(FileTest& files)
{
    co_await openTab(files);
    co_await showLocalFolder(files);
    co_await connectRight(files);
}

} // namespace qm::selftest
