/*
 * Drives real connection attempts through the window and checks the state that the tab ends up in.
 * Three independent sections cover a changed host key, a password login and a host that does not
 * answer. Each opens a tab on a prepared test host, waits for states with a limit, reports through
 * the SelfTest it is given and closes the tab again. Within a section the order matters, since
 * each step starts from the state in which the last one left the tab.
 */
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"

#include <QElapsedTimer>

namespace qm::selftest {

namespace {

/// Just below the ten seconds that a server has to answer. An attempt that ends sooner was refused.
constexpr int shortestTimeoutSeconds = 9;
// Together with the pause of 1.5 s before the click, a cancelled attempt has to end about 4.5 s
// after its start. That leaves the ten-second limit no chance to close the tab and pass for the
// cancel button.
constexpr auto cancelLimit = 3s;

// The state alone is not enough, because the first question for a password has it too. Only the
// hint tells that an attempt has failed in between.
bool isRejected(const WatchedTab& tab)
{
    return tab.is(State::needsPassword) && tab->passwordHint();
}

/// The server's key is stored only with a login, so it is asked about with each password.
QCoro::Task<> trustIfAsked(SelfTest& test, WatchedTab tab)
{
    // Looking before the attempt has left the connecting state would miss the question. If the
    // wait runs out or another state follows, nothing is clicked and the caller's own check
    // decides.
    co_await waitUntil([&] { return !tab.is(State::connecting); });
    if (tab.is(State::awaitingTrust))
        co_await test.click("trust.accept");
}

QCoro::Task<> checkWrongPassword(SelfTest& test, WatchedTab tab)
{
    co_await test.checkClick("Klick ins Passwortfeld", "pw.field");
    co_await test.typeInto("pw.field", "krumpf-907");
    co_await test.checkClick("Klick 'Verbinden'", "pw.submit");
    co_await trustIfAsked(test, tab);
    co_await test.expect(
        "falsches Passwort → erneut gefragt", [&] { return isRejected(tab); }, [&] { return tab.stateText(); });
    test.screenshot("12-passwort-abgelehnt");
}

QCoro::Task<> checkRightPassword(SelfTest& test, WatchedTab tab)
{
    co_await test.click("pw.field");
    // The result counts in the check below, so a connection after incomplete typing does not pass.
    const bool isTyped = co_await test.typeInto("pw.field", test.config().pwPassword.text());
    co_await test.click("pw.submit");
    co_await trustIfAsked(test, tab);
    co_await test.expect(
        "richtiges Passwort (getippt) → verbunden", [&] { return isTyped && tab.is(State::connected); },
        [&] { return tab.stateText(); });
    // The keychain entry is looked up by the host's id, not by its name.
    const QUuid hostID = test.host("Passwort-Host").id;
    co_await test.expect("Passwort im Schlüsselbund",
                         [&] { return KeyStore::loadPassword(hostID) == test.config().pwPassword; });
}

// Expects a tab whose last attempt is already closed. connect() has to leave that state before the
// wait first looks, or the wait ends at once with 0 s and the check fails.
QCoro::Task<> checkTimeLimit(SelfTest& test, WatchedTab tab)
{
    QElapsedTimer clock;
    clock.start();
    tab->connect();
    const bool hasEnded = co_await waitUntil([&] { return tab.is(State::closed); });
    // Whole seconds, rounded down: 9999 ms count as 9 and pass, 8999 ms count as 8 and fail.
    const qint64 seconds = clock.elapsed() / 1000;
    test.check("Zeitlimit greift", hasEnded && seconds >= shortestTimeoutSeconds,
               "nach " + QString::number(seconds) + " s: " + tab.stateText());
    test.screenshot("14-zeitlimit");
}

} // namespace

QCoro::Task<> runHostKeyLockSteps(SelfTest& test)
{
    const QList<KnownHost> records = test.context().all<KnownHost>();
    // Points into the local list, so the id can still be read after the stored record has been
    // changed and removed.
    const auto trusted = std::ranges::find(records, knownHostsPattern(test.host("Key-Host")), &KnownHost::hostPattern);
    if (trusted == records.end()) {
        test.check("Sperre bei falschem Host-Key", false, "kein Known Host für Key-Host");
        co_return;
    }
    // A freshly made key cannot match the one the server shows, which has to block the tab instead
    // of asking for trust.
    test.context().update<KnownHost>(trusted->id, [](KnownHost& record) {
        record.publicKey = KeyMaterial::generateEd25519("falsch").info.publicKeyOpenSSH;
    });

    const WatchedTab tab = openTab(test, "Key-Host");
    co_await expectState(test, "Sperre bei falschem Host-Key", tab, State::blocked);
    test.screenshot("11-sperre");
    const bool isClosed = co_await closeTab(test, tab);
    test.check("X schließt gesperrten Tab", isClosed);
    // The record now holds the wrong key and would block each later connection to this host.
    test.context().remove<KnownHost>(trusted->id);
}

QCoro::Task<> runPasswordSteps(SelfTest& test)
{
    // Noted before the login can store a password, so that the id is on the list even if a later
    // step breaks off.
    test.createdPasswordHosts << test.host("Passwort-Host").id;
    const WatchedTab tab = openTab(test, "Passwort-Host");
    co_await expectState(test, "Passwort-Dialog", tab, State::needsPassword);
    co_await checkWrongPassword(test, tab);
    co_await checkRightPassword(test, tab);
    co_await closeTab(test, tab);
}

QCoro::Task<> runUnreachableSteps(SelfTest& test)
{
    const WatchedTab tab = openTab(test, "Toter-Host");
    // The attempt has to last.
    co_await delay(1500ms);
    test.screenshot("13-verbinde");
    const bool isCancelled = co_await test.checkClick("Klick 'Abbrechen' beim Verbinden", "connecting.cancel");
    // Well inside the time limit, which would end the attempt too.
    const bool hasEnded = co_await waitUntil([&] { return tab.is(State::closed); }, cancelLimit);
    test.check("Abgebrochen", isCancelled && hasEnded, tab.stateText());

    // Uses the same tab again, which the cancelled attempt has left closed.
    co_await checkTimeLimit(test, tab);
    const bool isClosed = co_await closeTab(test, tab);
    test.check("X schließt Tab mit Fehler", isClosed);
}

} // namespace qm::selftest
