/*
 * Runs the file manager section from opening the tab to closing it, and cleans up even when a step
 * breaks off. One FileTest is handed through all steps and carries the tab, the folders and the
 * note whether a remote folder was made. The steps build on each other's files, so their order is
 * fixed. Cleaning up first closes open questions, then removes the remote folder and closes the
 * tab.
 */
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/FileTest.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/files/FileOps.h"

namespace qm::selftest {

namespace {

QCoro::Task<> switchTabs(FileTest& files)
{
    SelfTest& test = files.test;
    test.screenshot("25-sftp-ende");
    co_await test.click("tab.hosts");
    // The Hosts tab is not a session, so it shows as an empty selection.
    test.check("Hosts-Tab bei offenem SFTP-Tab", !test.manager().selection());
    co_await test.click(files.tab().label().identifier);
    // Compares addresses: it has to be the same session again, not another one of its kind.
    co_await test.expect("zurück zum SFTP-Tab",
                         [&] { return test.manager().activeTabOfKind<FileBrowserSession>() == &files.tab(); });
}

/// Only the folder that this run has made, by its exact path, and only once the server says that it is one.
QCoro::Task<> removeRemoteFolder(FileTest& files)
{
    SelfTest& test = files.test;
    if (!files.madeRemoteFolder) {
        test.log("       (kein Testordner angelegt, rechts nichts gelöscht)");
        co_return;
    }
    const QByteArray folder = files.remoteFolder();
    try {
        const std::optional<FileEntry> entry = co_await files.statRemote(folder);
        if (entry && entry->kind == FileEntry::Kind::directory && entry->path == folder) {
            // The work runs in the background, so it gets its own copies of the backend and the
            // entry.
            auto removing =
                inBackground([backend = files.remote(), entry = *entry] { FileOps::remove(entry, *backend); });
            co_await removing;
        }
    } catch (const std::exception& error) {
        test.log("       (Testordner: " + describe(error) + ')');
    }
    // Errors above are only logged. The verdict comes from asking the server again, so an entry
    // that was skipped or only partly removed fails here.
    test.check("Testordner entfernt gelöscht", co_await files.isNotFound(folder));
}

QCoro::Task<> closeTab(FileTest& files)
{
    SelfTest& test = files.test;
    // Read before the click, as the tab may be gone afterwards.
    const QUuid id = files.tab().id();
    const bool clicked = co_await test.click(files.tab().label().identifier + ".close");
    const bool isClosed = co_await waitUntil([&] { return !test.manager().tab(id); });
    test.check("X schließt SFTP-Tab", clicked && isClosed && test.manager().tabsOfKind<FileBrowserSession>().isEmpty());
}

} // namespace

// Works from any point at which the steps may have stopped, so each part first asks whether there
// is a tab. Open questions go first, since they would stand in the way of the clicks on the tabs.
QCoro::Task<> closeFileTab(FileTest& files)
{
    // A conflict question has no Escape.
    if (files.hasTab() && files.tab().conflict())
        co_await files.test.click("conflict.cancel");
    else if (files.test.sheet())
        co_await files.test.escapeFromSheet();
    if (files.hasTab())
        co_await switchTabs(files);
    co_await removeRemoteFolder(files);
    if (files.hasTab())
        co_await closeTab(files);
}

QCoro::Task<> runFileManagerTests(SelfTest& test)
{
    FileTest files(test);
    // A handler must not contain co_await, so the exception is kept, the cleaning up runs after
    // the try block, and only then is it thrown on. FileStepsEnded just ends the steps and is not
    // passed on.
    std::exception_ptr failure;
    try {
        co_await openFileTab(files);
        co_await makeRemoteFolder(files);
        co_await markAndTransfer(files);
        co_await resolveAndEdit(files);
        co_await deleteAndView(files);
        co_await checkListFeatures(files);
        co_await checkHiddenAndTyping(files);
        co_await dragBetweenPanes(files);
        co_await delay(500ms);
    } catch (const FileStepsEnded&) {
    } catch (...) {
        failure = std::current_exception();
    }
    // Closing works by clicks, which need a window.
    if (test.hasWindow())
        co_await closeFileTab(files);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qm::selftest
