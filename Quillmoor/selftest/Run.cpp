/*
 * Runs the whole self-test and turns its outcome into an exit status. exec() opens the main
 * window, starts the coroutine drive() and keeps the event loop turning until that has finished.
 * drive() waits until the window is exposed and then performs the groups of steps one after
 * another; their order matters, since they share one SelfTest and later groups work with what
 * earlier ones have put there. The keyring is cleared of the run's entries last.
 */
#include "Quillmoor/selftest/Run.h"

#include "Quillmoor/app/QuillmoorApp.h"
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/selftest/SelfTest.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QScreen>
#include <QWindow>

namespace qm::selftest {

namespace {

/// An error ends the group with a failed check, and the run goes on with the next.
QCoro::Task<> perform(SelfTest& test, QCoro::Task<> (*group)(SelfTest&))
{
    // Once the window is gone, the remaining groups are passed over without a check of their own.
    if (!test.hasWindow())
        co_return;
    try {
        co_await group(test);
    } catch (const std::exception& error) {
        test.check("Schritte abgebrochen", false, describe(error));
    }
}

bool isShortenedBy(SelfTest& test, const QString& marker)
{
    const bool exists = QFile::exists(marker);
    if (exists)
        test.log("HINWEIS Lauf verkürzt durch " + marker);
    return exists;
}

QCoro::Task<> performSequence(SelfTest& test)
{
    co_await perform(test, runTitleBarSteps);
    // The mere existence of such a marker file cuts the run short; its content is not read.
    if (isShortenedBy(test, "/tmp/qm-selftest-nur-titelleiste"))
        co_return;
    co_await perform(test, runImportTest);
    co_await perform(test, createTestRecords);
    if (isShortenedBy(test, "/tmp/qm-selftest-nur-vault")) {
        co_await perform(test, runVaultPhase);
        co_return;
    }
    co_await perform(test, checkInheritance);
    co_await perform(test, runHomeSteps);
    co_await perform(test, runLocalTerminalSteps);
    co_await perform(test, openKeyHostTab);
    // Without this tab the groups below have nothing to work in, so the sequence ends here.
    if (!test.keyHostTabID)
        co_return;
    co_await perform(test, runSSHTerminalSteps);
    co_await perform(test, runFontSteps);
    co_await perform(test, runSecondTabSteps);
    co_await perform(test, runPlainShellSteps);
    co_await perform(test, runHostKeyLockSteps);
    co_await perform(test, runPasswordSteps);
    co_await perform(test, runUnreachableSteps);
    co_await perform(test, runHostListSteps);
    co_await perform(test, runLookSteps);
    co_await perform(test, runSyncTests);
    co_await perform(test, runTabMenuSteps);
    co_await perform(test, runRemoteDeletionSteps);
    co_await perform(test, runFileManagerTests);
    co_await perform(test, runVaultPhase);
    co_await perform(test, closeKeyHostTab);
}

QCoro::Task<> closeEveryTab(SelfTest& test)
{
    // Loops over a copy, since closing a tab may change the order that is being read.
    for (const QUuid& id : QList(test.manager().order()))
        test.manager().close(id);
    co_await waitUntil([&] { return test.manager().order().isEmpty(); });
}

void removeItems(SelfTest& test, const QString& service, const QList<QUuid>& ids)
{
    for (const QUuid& id : ids) {
        // Caught for each entry, so one that cannot be removed does not keep the others in the
        // keyring.
        try {
            KeyStore::remove(service, uuidString(id));
        } catch (const KeyStore::Failure& failure) {
            test.log("HINWEIS Schlüsselbund-Eintrag nicht entfernt: " + failure.description());
        }
    }
}

QCoro::Task<> drive(SelfTest& test)
{
    // A QCoro task starts at once, within the call in exec(). This suspends it until the event
    // loop runs; before that, exit() would have no effect.
    co_await delay(0ms);
    const bool isShown =
        co_await waitUntil([&] { return test.hasWindow() && test.mainWindow().windowHandle()->isExposed(); });
    if (isShown) {
        // Out of the way: the real pointer would hover over rows and menus.
        QCursor::setPos(test.mainWindow().screen()->geometry().bottomRight() - QPoint(20, 20));
        co_await test.activate(&test.mainWindow());
        co_await performSequence(test);
        co_await perform(test, closeEveryTab);
    }
    // Also reached when the window was closed during the groups, not only when it never appeared.
    if (!isShown || !test.hasWindow())
        test.log("FEHLER: kein Fenster");
    QCoreApplication::exit();
}

} // namespace

Run::Run(Config config) : m_config(std::move(config)), m_log(m_config.outDir) {}

int Run::exec(QuillmoorApp& app)
{
    m_log.log("Selbsttest " + QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd HH:mm:ss +0000"));
    // Otherwise closing the last window would end the event loop under a step that is still
    // waiting.
    QApplication::setQuitOnLastWindowClosed(false);
    SelfTest test(m_config, m_log, app, app.openMainWindow());
    const QCoro::Task<> driving = drive(test);
    QApplication::exec();
    // The loop ends either through exit() in drive(), and then the task is ready, or because the
    // user quits, and then the task is still suspended and needs the event loop to finish.
    while (!driving.isReady()) {
        // The user has quit. Without its window the running step ends soon, and undoes its changes on the way out.
        if (test.hasWindow())
            test.mainWindow().close();
        QApplication::exec();
    }

    // Only now is the list complete: until the task has ended, a step could still add an id.
    removeItems(test, KeyStore::keyService, test.createdKeychainKeys);
    removeItems(test, KeyStore::passwordService, test.createdPasswordHosts);
    // conclude() stands first so that it runs even when the window is gone, which by itself makes
    // the run a failure.
    return m_log.conclude() && test.hasWindow() ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace qm::selftest
