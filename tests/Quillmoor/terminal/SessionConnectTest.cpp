/*
 * Runs terminal sessions against real SSH servers and checks which state an attempt ends in and
 * what it leaves in the store. An attempt may stop at the password or trust question before it is
 * connected, closed or blocked; the tests wait for a state with reaches() and for text on the
 * screen with shows(). Tests that freeze, kill, restart or specially configure a server start a
 * TestServer of their own, so that the rig's shared servers stay as they are.
 */
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/settings/Settings.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"
#include "tests/support/TestServer.h"

#include <QSignalSpy>

namespace qm::test {
namespace {

using SessionConnect = SessionFixture;

Secret rightPassword()
{
    return Secret::fromText(Rig::password());
}

TEST_F(SessionConnect, AsksAboutAnUnknownKeyAndStoresItOnlyWhenTrusted)
{
    const Host host = addHost(Rig::keyHost(), context);
    TerminalSession& session = TerminalSession::open(sessions, host);
    ASSERT_TRUE(reaches(session, Kind::awaitingTrust));
    // The brackets are the known_hosts form for a port other than 22.
    EXPECT_EQ(session.state(), ConnectionState::awaitingTrust("[127.0.0.1]:2201", *HostKeyInfo::parse(Rig::hostKey())));

    session.answerTrust(false);
    ASSERT_TRUE(reaches(session, Kind::closed));
    EXPECT_EQ(session.state().text, "Host-Key nicht bestätigt.");
    EXPECT_TRUE(context.all<KnownHost>().isEmpty());

    session.connect();
    ASSERT_TRUE(reaches(session, Kind::awaitingTrust));
    session.answerTrust(true);
    // Only the first answer counts. By now no question is open, so this refusal must not undo the
    // trust.
    session.answerTrust(false);
    ASSERT_TRUE(reaches(session, Kind::connected));
    ASSERT_EQ(onDisk<KnownHost>().size(), 1);
    EXPECT_EQ(onDisk<KnownHost>().first().source, "tofu");
    EXPECT_TRUE(shows(session, "[quillmoor] Verbinde mit keyuser@127.0.0.1:2201 …"));
    EXPECT_TRUE(session.fetchHost()->lastConnectedAt);
    // The system is found out after the connection is up, so unlike the time of connecting it has
    // to be waited for.
    EXPECT_TRUE(eventually([&] { return !session.fetchHost()->detectedOSRaw.isEmpty(); }));
}

TEST_F(SessionConnect, SaysSoWhenATrustedKeyCannotBeStored)
{
    TerminalSession& session = TerminalSession::open(sessions, addHost(Rig::keyHost(), context));
    breakSaving("KnownHost");
    ASSERT_TRUE(reaches(session, Kind::awaitingTrust));
    // Trust and storage are separate: the failed save does not refuse the connection, and a line
    // in the terminal says that the key was not kept.
    session.answerTrust(true);
    EXPECT_TRUE(reaches(session, Kind::connected));
    EXPECT_TRUE(shows(session, "Host-Key nicht gespeichert"));
}

TEST_F(SessionConnect, CancellingDuringASlowHandshakeNeverRaisesTheTrustPrompt)
{
    TestServer server;
    server.freeze();
    TerminalSession& session = TerminalSession::open(sessions, addHost(server.as(), context));
    ASSERT_TRUE(shows(session, "Verbinde mit"));
    session.cancel();

    // The spy starts after cancel(), so the change to closed is not counted. The host's key is
    // unknown, and without the cancellation the thawed server's late answer would raise the
    // question. One second gives that answer time to arrive.
    const QSignalSpy changes(&session, &TerminalSession::stateChanged);
    server.thaw();
    spin(1s);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(session.state(), ConnectionState::closed("Abgebrochen."));
}

TEST_F(SessionConnect, ATabMayGoAwayAtAnyPointOfAnAttempt)
{
    const Host host = addHost(Rig::keyHost(), context);
    for (const Kind kind : {Kind::connecting, Kind::awaitingTrust, Kind::connected}) {
        // The session lives for one round only and is destroyed in the very state the round has
        // reached. The first two rounds store no key, so the third is asked again.
        TerminalSession session(host, context);
        session.connect();
        if (kind == Kind::connected && reaches(session, Kind::awaitingTrust))
            session.answerTrust(true);
        ASSERT_TRUE(reaches(session, kind));
    }
    // The trusted key is stored even though its tab goes away right after connecting.
    EXPECT_TRUE(eventually([&] { return context.all<KnownHost>().size() == 1; }));
    // Lets whatever is left of the three attempts run out while this test can still notice it.
    spin(300ms);
}

TEST_F(SessionConnect, AChangedOrContradictoryKeyBlocksTheTabForGood)
{
    const Host host = addHost(Rig::keyHost(), context);
    // Stores one more known key for the same host and expects a new tab to be blocked. The keys
    // add up over the calls: a foreign key alone counts as changed, and the right key beside it
    // makes a contradiction.
    const auto blockedWith = [&](const QString& keyLine, HostKeyBlock block, const QString& start,
                                 const QString& line) {
        KeyService::addKnownHost(knownHost(Rig::keyHost(), keyLine, "tofu"), context);
        TerminalSession& session = TerminalSession::open(sessions, host);
        ASSERT_TRUE(reaches(session, Kind::blocked));
        EXPECT_EQ(session.state().block, block);
        EXPECT_TRUE(session.state().text->startsWith(start));
        EXPECT_TRUE(shows(session, line));
        // Neither ending the session nor connecting again leads out of the blocked state.
        session.teardown();
        session.connect();
        EXPECT_EQ(session.state().kind, Kind::blocked);
    };
    blockedWith(KeyMaterial::generateEd25519("").info.publicKeyOpenSSH, HostKeyBlock::changed, "HOST-KEY GEÄNDERT bei",
                "HOST-KEY GEÄNDERT – Verbindung gesperrt.");
    blockedWith(Rig::hostKey(), HostKeyBlock::conflict, "WIDERSPRÜCHLICHE",
                "WIDERSPRÜCHLICHE HOST-KEYS – Verbindung gesperrt.");
}

TEST_F(SessionConnect, NamesWhatAHostLacks)
{
    // Opens a new tab for each case and returns its closing text. The empty screen shows that the
    // refusal comes before any status line is written.
    const auto refusal = [&](const Host& host) {
        TerminalSession& session = TerminalSession::open(sessions, host);
        EXPECT_TRUE(reaches(session, Kind::closed));
        EXPECT_EQ(session.terminal().screenText(), "");
        return session.state().text.value_or("");
    };
    Host host("", "127.0.0.1", 22, "");
    // The host has not been saved yet. A session looks its host up in the store, so one that is
    // not there counts as deleted.
    EXPECT_EQ(refusal(host), "Host wurde gelöscht.");
    EXPECT_EQ(refusal(add(host)), "Kein Benutzer eingetragen (Host oder Gruppe).");

    // From here each step supplies what the last refusal named, so that the next gap shows: the
    // user comes from the group, then the key is still missing.
    HostGroup group("Alle");
    group.defaultUser = "admin";
    host.groupID = add(group).id;
    EXPECT_EQ(refusal(add(host)), "Kein Key gewählt (Host oder Gruppe).");

    // The %2 looks like a placeholder of QString::arg() and has to come through as plain text.
    host.keyID = add(SSHKeyRef("%2 weg")).id;
    EXPECT_EQ(refusal(add(host)), "Key \"%2 weg\": " + KeyStore::Failure::notFound().description());

    // The key reference is still set, but this method does not fall back on it.
    host.authMethodRaw = rawValue(AuthMethod::secureEnclave);
    EXPECT_TRUE(refusal(add(host)).contains("noch keinen Secure-Enclave-Key"));
}

TEST_F(SessionConnect, RemembersAPasswordAndForgetsOneThatIsRefused)
{
    const Host host = addTrustedHost(Rig::pwHost(), context);
    KeyStore::savePassword(Secret("falsch"), host.id, host.name);
    TerminalSession& session = TerminalSession::open(sessions, host);
    ASSERT_TRUE(reaches(session, Kind::needsPassword));
    EXPECT_EQ(session.passwordHint(), "Passwort abgelehnt. Bitte erneut eingeben.");
    EXPECT_FALSE(KeyStore::loadPassword(host.id));

    // The first round does not store the password, so connecting again brings the prompt that the
    // second round waits for. The second round stores it, and the connect at its end gets through
    // with no prompt.
    for (const bool remember : {false, true}) {
        ASSERT_TRUE(reaches(session, Kind::needsPassword));
        session.submitPassword(rightPassword(), remember);
        ASSERT_TRUE(reaches(session, Kind::connected));
        EXPECT_FALSE(session.passwordHint());
        EXPECT_EQ(KeyStore::loadPassword(host.id).has_value(), remember);
        session.teardown();
        session.connect();
    }
    EXPECT_TRUE(reaches(session, Kind::connected));
}

TEST_F(SessionConnect, APortOutOfRangeFailsBeforeAPasswordIsAskedForOrRemembered)
{
    const Host host = addHost({"127.0.0.1", freePort(), Rig::pwHost().user}, context);
    TerminalSession& session = TerminalSession::open(sessions, host);
    // Nothing listens on this port, yet the prompt comes: the password is asked for before any
    // connection is tried.
    ASSERT_TRUE(reaches(session, Kind::needsPassword));
    // Changes the stored host while the prompt is open, so the attempt has to read the port afresh
    // once the password is in. The message shows the number in full, so it was not cut to a
    // narrower type on the way.
    context.update<Host>(host.id, [](Host& stored) { stored.port = 99999999999; });
    session.submitPassword(rightPassword(), true);
    ASSERT_TRUE(reaches(session, Kind::closed));
    EXPECT_EQ(session.state().text, "Ungültiger Port: 99999999999.");
    EXPECT_FALSE(KeyStore::loadPassword(host.id));

    // With the bad port already stored, a new tab closes without showing the prompt at all.
    TerminalSession& another = TerminalSession::open(sessions, host);
    ASSERT_TRUE(reaches(another, Kind::closed));
    EXPECT_EQ(another.state().text, "Ungültiger Port: 99999999999.");
}

TEST_F(SessionConnect, KeepsThePasswordWhenTheServerIsMerelyDown)
{
    const Host host = addHost({"127.0.0.1", freePort(), Rig::pwHost().user}, context);
    KeyStore::savePassword(rightPassword(), host.id, host.name);
    TerminalSession& session = TerminalSession::open(sessions, host);
    ASSERT_TRUE(reaches(session, Kind::closed));
    EXPECT_TRUE(shows(session, "Fehler: Verbindung abgelehnt (Port zu?)."));
    // A refused connection says nothing about the password, so it is kept. The session was never
    // connected, so there is nothing to reconnect either.
    EXPECT_FALSE(session.autoReconnecting());
    EXPECT_TRUE(KeyStore::loadPassword(host.id));
}

TEST_F(SessionConnect, ControlCharactersNeverReachTheTerminalThroughAStatusLine)
{
    Host host = addHost({"127.0.0.1", freePort(), "a\x1b]0;gekapert\a\u009bb"}, context);
    TerminalSession& session = TerminalSession::open(sessions, host);
    ASSERT_TRUE(reaches(session, Kind::closed));
    // shows() ignores spaces, so this checks that the printable rest is kept, not how many spaces
    // replace the control characters.
    EXPECT_TRUE(shows(session, "a ]0;gekapert b@127.0.0.1"));
    EXPECT_EQ(session.remoteTitle(), "");
}

TEST_F(SessionConnect, ReconnectsIntoTheSameTmuxSessionAfterTheServerWasKilled)
{
    TestServer server;
    Host host = addTrustedHost(server.as(), context);
    host.tmuxModeRaw = rawValue(InheritableToggle::on);
    TerminalSession& session = connectedTo(add(host));
    ASSERT_TRUE(shows(session, "0:bash"));
    // The variable lives only in this shell, so "still-42" after the reconnect proves that it is
    // the same one.
    session.terminal().sendText("kept=$((6*7)); echo is-$kept\r");
    ASSERT_TRUE(shows(session, "is-42"));

    server.kill();
    ASSERT_TRUE(reaches(session, Kind::closed));
    EXPECT_EQ(session.state().text, "Verbindung verloren. Neuer Versuch 1/5 in 2 s …");
    EXPECT_TRUE(session.autoReconnecting());
    EXPECT_FALSE(session.connected());

    server.restart();
    ASSERT_TRUE(reaches(session, Kind::connected));
    EXPECT_FALSE(session.autoReconnecting());
    ASSERT_TRUE(shows(session, "0:bash"));
    // read holds the shell so that the answer stays on the screen until it is checked. The Return
    // sent at the end then lets it exit, and no tmux session is left behind.
    session.terminal().sendText("echo still-$kept; read; exit\r");
    EXPECT_TRUE(shows(session, "still-42"));
    session.terminal().sendText("\r");
}

TEST_F(SessionConnect, GivesUpAfterFiveTriesAndStartsTheNextSeriesAfresh)
{
    TestServer server;
    TerminalSession& session = connectedTo(addTrustedHost(server.as(), context));
    server.kill();
    for (const QString next : {"1/5 in 2", "2/5 in 5", "3/5 in 10", "4/5 in 20", "5/5 in 30"}) {
        ASSERT_TRUE(reaches(session, Kind::closed));
        EXPECT_EQ(session.state().text, "Verbindung verloren. Neuer Versuch " + next + " s …");
        // Starts the pending try at once instead of after its wait; the five waits add up to 67 s.
        // The state leaves closed within this call, or the next round would find the old text.
        sessions.handleWake();
    }
    ASSERT_TRUE(shows(session, "Getrennt: Verbindung abgelehnt (Port zu?)."));
    EXPECT_FALSE(session.autoReconnecting());

    // Reports a loss directly, as the server is gone. The count begins at 1 again because giving
    // up has ended the series.
    session.connectionLost("wieder");
    EXPECT_TRUE(session.state().text->contains("1/5"));
}

TEST_F(SessionConnect, ARefusedLoginEndsTheSeries)
{
    TestServer server;
    TerminalSession& session = connectedTo(addTrustedHost(server.as(), context));
    // The restarted server accepts no key, so a try gets as far as the login and is refused there.
    // That ends the series, although tries are left.
    server.restart({"AuthorizedKeysFile /dev/null"});
    ASSERT_TRUE(shows(session, "Fehler: Anmeldung abgelehnt"));
    EXPECT_EQ(session.state().kind, Kind::closed);
    EXPECT_FALSE(session.autoReconnecting());
}

TEST_F(SessionConnect, NeitherAnExitNorARefusedShellReconnects)
{
    TerminalSession& session = connectedTo(addTrustedHost(Rig::keyHost(), context));
    // Holds on to the client so that it can still be asked after the session has let go of it.
    const auto client = session.connected()->client;
    session.terminal().sendText("exit 1\r");
    ASSERT_TRUE(shows(session, "Sitzung beendet."));
    EXPECT_EQ(session.state(), ConnectionState::closed());
    EXPECT_FALSE(session.autoReconnecting());
    EXPECT_FALSE(client->isActive());

    // With this setting sshd accepts the login but refuses every shell, so the failure comes after
    // authentication.
    const TestServer server({"MaxSessions 0"});
    TerminalSession& refused = TerminalSession::open(sessions, addTrustedHost(server.as(), context));
    ASSERT_TRUE(shows(refused, "Getrennt: Der Server hat die Sitzung abgelehnt."));
    EXPECT_FALSE(refused.autoReconnecting());
}

TEST_F(SessionConnect, AWakeDropsOnlyTheConnectionsThatHaveDied)
{
    // Otherwise the dead tab would begin a series, and its state would not stay at the text
    // checked below.
    settings::autoReconnect.set(false);
    const Host host = addTrustedHost(Rig::keyHost(), context);
    TerminalSession& dead = connectedTo(host);
    TerminalSession& alive = connectedTo(host);
    dead.connected()->client->close();
    sessions.handleWake();

    EXPECT_EQ(dead.state(), ConnectionState::closed("Ruhezustand"));
    alive.terminal().sendText("echo wach-$((1+1))\r");
    EXPECT_TRUE(shows(alive, "wach-2"));
    EXPECT_EQ(alive.state().kind, Kind::connected);
    // Asked again after the other tab's round trip, by when a late report of the closed client
    // could have replaced the text.
    EXPECT_EQ(dead.state(), ConnectionState::closed("Ruhezustand"));
}

TEST_F(SessionConnect, FindingTheHostDeletedClosesTheConnection)
{
    const Host host = addTrustedHost(Rig::keyHost(), context);
    TerminalSession& session = connectedTo(host);
    const auto client = session.connected()->client;
    context.remove<Host>(host.id);
    // Removing the host does not by itself end the session. connect() looks the host up again,
    // finds it gone and closes the connection that was still open.
    session.connect();
    EXPECT_EQ(session.state(), ConnectionState::closed("Host wurde gelöscht."));
    EXPECT_FALSE(client->isActive());
}

} // namespace
} // namespace qm::test
