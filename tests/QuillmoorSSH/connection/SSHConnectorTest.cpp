/*
 * Connects to real servers and checks each stage in turn: reaching the host, agreeing on
 * algorithms, judging the host key and logging in. Most tests start from options that work and
 * spoil one thing, then compare the kind of failure or its text. The server's log shows whether a
 * credential was ever offered, and a Footprint shows whether threads or descriptors remain after a
 * failure. Software keys signed for by openssl take the place of device keys.
 */
#include "QuillmoorSSH/connection/SSHConnector.h"

#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorSSH/keys/KeyMaterialError.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"
#include "tests/QuillmoorSSH/connection/Footprint.h"
#include "tests/support/TestServer.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace qm::test {
namespace {

using Kind = ConnectFailure::Kind;

/// Whether the options lead to a connection on which a command runs.
bool works(const ConnectOptions& options)
{
    // The temporary connection lives until the end of the statement, so it stays open while the
    // probe runs.
    return await(connectWith(options).detectOS(20)) != DetectedOS::unknown;
}

std::optional<Kind> failureOf(const ConnectOptions& options)
{
    const auto failure = thrownBy<ConnectFailure>([&] { connectWith(options); });
    return failure ? std::optional(failure->kind()) : std::nullopt;
}

// Keeps the server's address and known key, so the credential alone decides the outcome.
ConnectOptions withAuth(const Rig::Server& server, SSHAuth auth)
{
    ConnectOptions options = optionsFor(server);
    options.auth = std::move(auth);
    return options;
}

QString publicKeyOf(const QString& keyFile)
{
    return QString(readRegularFile(keyFile + ".pub")).trimmed();
}

SSHAuth authorizedRsaKey()
{
    const QString file = makeKeyFile("rsa", {"-b", "2048", "-N", ""});
    authorizeKey(publicKeyOf(file));
    return keyAuth(file, SSHKeyKind::rsa);
}

/// A device key for which the openssl tool signs.
DeviceKey softwareDeviceKey(const std::function<void()>& beforeSigning = [] {})
{
    const QString file = makeKeyFile("ecdsa", {"-m", "PEM", "-N", ""});
    // The public key ends with the two coordinates of the point, 32 bytes each.
    const QByteArray point = QByteArray::fromBase64(publicKeyOf(file).section(' ', 1, 1).toLatin1()).last(64);
    // Captures by copy, because the key calls this long after the function has returned.
    DeviceKey key(point.first(32), point.last(32), [=](const QByteArray& digest) {
        beforeSigning();
        const QByteArray der = runTool("openssl", {"pkeyutl", "-sign", "-inkey", file}, digest).out;
        // The signature is a DER sequence of two integers. Byte 3 is the length of the first,
        // which starts at 4, and the second follows after its own two-byte head. With a first
        // length of 33 it starts at 39.
        return DeviceKey::Signature{der.sliced(4, der[3]), der.sliced(6 + der[3])};
    });
    // ssh-keygen works out the fingerprint from the key file on its own, which confirms the point
    // was cut out correctly.
    EXPECT_EQ(key.fingerprint(), QString(runTool("ssh-keygen", {"-lf", file + ".pub"}).out).section(' ', 1, 1));
    authorizeKey(key.publicKeyOpenSSH());
    return key;
}

/// Expects that so many clients have left the server, none of them having asked to log in.
void expectNoLoginAttempt(const TestServer& server, int clients)
{
    // Waits for the clients to leave first, since an attempt to log in could otherwise reach the
    // log after the check below.
    EXPECT_TRUE(eventually([&] { return server.log().count("Disconnected from") == clients; }));
    // The server names these requests only at a debug log level, so the callers must set one.
    EXPECT_FALSE(server.log().contains("userauth-request")) << server.log().data();
}

TEST(SSHConnector, LogsInWithEveryKindOfCredential)
{
    EXPECT_TRUE(works(optionsFor(Rig::keyHost())));
    EXPECT_TRUE(works(optionsFor(Rig::pwHost())));
    EXPECT_TRUE(works(withAuth(Rig::keyHost(), authorizedRsaKey())));
    EXPECT_TRUE(works(withAuth(Rig::keyHost(), SSHAuth::deviceKey(softwareDeviceKey()))));

    // Two rounds of key derivation keep the passphrase check quick.
    const QString file = makeKeyFile("ed25519", {"-N", "geheim", "-a", "2", "-Z", "aes256-gcm@openssh.com"});
    authorizeKey(publicKeyOf(file));
    PrivateKeyMaterial encrypted{SSHKeyKind::ed25519, Secret(readRegularFile(file)), Secret("geheim")};
    EXPECT_TRUE(works(withAuth(Rig::keyHost(), SSHAuth::key(encrypted))));
    encrypted.passphrase = Secret("falsch");
    // The key cannot be opened, so the error concerns the key material and is no refusal by the
    // server.
    EXPECT_THROW(works(withAuth(Rig::keyHost(), SSHAuth::key(encrypted))), KeyMaterialError);
}

TEST(SSHConnector, LogsInToDropbear)
{
    const TestServer server({}, TestServer::Program::dropbear);
    EXPECT_TRUE(works(optionsFor(server.as("keyuser")))) << server.log().data();
    EXPECT_TRUE(works(optionsFor(server.as("pwuser")))) << server.log().data();
}

TEST(SSHConnector, TellsARefusedLoginFromOneThatWantsMore)
{
    EXPECT_EQ(failureOf(withAuth(Rig::pwHost(), SSHAuth::password(Secret("falsch")))), Kind::loginRefused);
    EXPECT_EQ(failureOf(withAuth(Rig::keyHost(), keyAuth(makeKeyFile("ed25519")))), Kind::loginRefused);
    EXPECT_EQ(failureOf(withAuth(Rig::pwHost(), SSHAuth::deviceKey(softwareDeviceKey()))), Kind::loginRefused);

    // The password is right, but this server wants a key as well. Calling that a refused login
    // would send the user looking for a typing error.
    const TestServer twoSteps({"AuthenticationMethods password,publickey"});
    EXPECT_EQ(failureOf(optionsFor(twoSteps.as("pwuser"))), Kind::other);
    EXPECT_EQ(failureOf(withAuth(Rig::keyHost(), SSHAuth::password(Secret("egal")))), Kind::other);
}

TEST(SSHConnector, AnswersOnePasswordPromptOfAServerThatOnlyAsks)
{
    // Plain password login is off, so the password can only be given as the answer to a prompt
    // that PAM makes.
    const TestServer server({"UsePAM yes", "KbdInteractiveAuthentication yes", "PasswordAuthentication no"});
    // PAM reads its configuration for each login, so the running server follows every rewrite.
    const auto usePam = [](const QByteArray& authentication) {
        writeFile(Rig::path("pam/sshd"),
                  authentication + "account required pam_permit.so\nsession required pam_permit.so\n");
    };
    const QByteArray password = "auth required pam_unix.so nodelay\n";
    const ConnectOptions options = optionsFor(server.as("pwuser"));

    // The greeting is a message without a question and must not use up the one answer.
    usePam("auth optional pam_echo.so Willkommen\n" + password);
    EXPECT_TRUE(works(options)) << server.log().data();
    EXPECT_EQ(failureOf(withAuth(server.as("pwuser"), SSHAuth::password(Secret("falsch")))), Kind::loginRefused);

    // The password is accepted, then a second module asks again. The connector gives up there
    // instead of repeating the password.
    usePam(password + "auth required pam_stress.so\n");
    EXPECT_EQ(errorTextOf([&] { connectWith(options); }), "Der Server verlangt einen weiteren Anmeldeschritt.");
    // This service refuses without asking anything, which is reported differently from a wrong
    // password.
    usePam("auth required pam_deny.so\n");
    EXPECT_EQ(errorTextOf([&] { connectWith(options); }), "Der Server erlaubt keine Anmeldung mit Passwort.");
}

TEST(SSHConnector, ADeviceKeyThatFailsOrHangsEndsTheConnect)
{
    const Footprint before;
    // The error of the signing function must come through unchanged, not as a refused login.
    const auto failing = SSHAuth::deviceKey(softwareDeviceKey([] { throw Error("kaputt"); }));
    EXPECT_EQ(errorTextOf([&] { connectWith(withAuth(Rig::keyHost(), failing)); }), "kaputt");

    std::stop_source cancel;
    std::atomic<bool> released = false;
    const auto hang = [&] {
        // Cancelling from within the signing call makes certain that the connect is in that step
        // when it is told to stop.
        cancel.request_stop();
        released.wait(false);
    };
    ConnectOptions options = withAuth(Rig::keyHost(), SSHAuth::deviceKey(softwareDeviceKey(hang)));
    options.cancellation = cancel.get_token();
    // Must return while the signing call is still blocked, as it is released only afterwards.
    EXPECT_EQ(failureOf(options), Kind::cancelled);
    released = true;
    released.notify_all();
    // The hanging call refers to locals of this test, so its thread has to be gone before they
    // are.
    EXPECT_TRUE(eventually([&] { return before.isRestored(); }));
}

TEST(SSHConnector, AsksAboutAnUnknownKeyWithoutATimeLimit)
{
    ConnectOptions options = optionsFor(Rig::keyHost());
    // The stored record is for the rig's address, so this name counts as unknown although the key
    // is the same. The blanks and capitals must be gone from the pattern.
    options.host = " LocalHost ";
    options.timeoutSeconds = 3;
    const Promise<bool> answer;
    std::optional<KnownHostRecord> asked;
    options.askTOFU = [&](const QString& pattern, const HostKeyInfo& key) {
        // The question arrives on the application's main thread, wherever the connection does its
        // work.
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        asked = {pattern, key.openSSH, "tofu"};
        return answer.result();
    };

    auto connecting = SSHConnector::connect(options);
    ASSERT_TRUE(eventually([&] { return asked.has_value(); }));
    // Waits longer than the limit of 3 s before answering, so the connect succeeds only if the
    // time for the question is not counted.
    spin(3100ms);
    answer.resolve(true);
    const Connected connected = await(std::move(connecting));
    EXPECT_EQ(asked, KnownHostRecord({"[localhost]:" + QString::number(options.port), Rig::hostKey(), "tofu"}));
    EXPECT_EQ(connected.newKnownHost, asked);
    EXPECT_EQ(connected.hostKey, HostKeyInfo::parse(Rig::hostKey()));
    // A key that is already stored gives the caller nothing new to save.
    EXPECT_EQ(connectTo(Rig::keyHost()).newKnownHost, std::nullopt);
}

TEST(SSHConnector, SendsNoCredentialToAServerThatIsNotTrusted)
{
    const TestServer server({"LogLevel DEBUG"});
    const Rig::Server host = server.as("pwuser");
    const QString otherKey = publicKeyOf(makeKeyFile("ed25519"));
    ConnectOptions options = optionsFor(host);
    int questions = 0;
    // Counts the questions, because a changed or conflicting key must be blocked without asking.
    options.askTOFU = [&](QString, HostKeyInfo) -> QCoro::Task<bool> {
        ++questions;
        co_return false;
    };
    // Replaces the known hosts in the shared options. value() throws if no mismatch came, which
    // fails the test.
    const auto mismatchWith = [&](const QList<KnownHostRecord>& records) {
        options.knownHosts = records;
        return thrownBy<HostKeyMismatch>([&] { connectWith(options); }).value();
    };

    // A record for another server of the rig leaves this one unknown, so the user is asked and
    // declines.
    options.knownHosts = {knownHost(Rig::keyHost())};
    EXPECT_THROW(connectWith(options), HostKeyRejected);
    EXPECT_EQ(mismatchWith({knownHost(host, otherKey)}).description(),
              QString("HOST-KEY GEÄNDERT bei [127.0.0.1]:%1: gespeichert %2, erhalten ssh-ed25519 %3. Verbindung "
                      "gesperrt.")
                  .arg(QString::number(host.port), HostKeyInfo::parse(otherKey)->fingerprint,
                       HostKeyInfo::parse(Rig::hostKey())->fingerprint));
    EXPECT_TRUE(mismatchWith({knownHost(host), knownHost(host, otherKey)}).conflict);
    // An unreadable record blocks the host, but there is no second readable key for it to
    // contradict.
    EXPECT_FALSE(mismatchWith({knownHost(host, "unlesbar")}).conflict);
    EXPECT_EQ(questions, 1);
    // One declined question and three mismatches make four clients.
    expectNoLoginAttempt(server, 4);

    // The counterproof: a trusted login does leave the request in the log, so its absence above
    // means something.
    connectTo(host);
    EXPECT_TRUE(eventually([&] { return server.log().contains("userauth-request"); }));
}

TEST(SSHConnector, BlocksAKeyThatChangesWhileTheUserIsAsked)
{
    TestServer server;
    ConnectOptions options = optionsFor(server.as("pwuser"));
    options.knownHosts.clear();
    options.askTOFU = [&](QString, HostKeyInfo) -> QCoro::Task<bool> {
        // Swaps the server's key between the question and the answer. The consent applies to the
        // key that was shown, so the new one must be compared with it and blocked before any
        // login.
        server.restart({"LogLevel DEBUG", "HostKey " + makeKeyFile("ed25519")});
        co_return true;
    };
    EXPECT_THROW(connectWith(options), HostKeyMismatch);
    expectNoLoginAttempt(server, 1);
}

TEST(SSHConnector, PrefersTheKeyTypeThatIsStored)
{
    const QStringList files{makeKeyFile("ecdsa"), makeKeyFile("rsa", {"-b", "2048", "-N", ""})};
    // Offers the default key type first. Each round knows just one of the other two, so without a
    // preference for the stored type the server could present a key that counts as changed.
    const TestServer server({"HostKey " + Rig::path("host_ed25519"), "HostKey " + files[0], "HostKey " + files[1]});
    for (const QString& file : files) {
        ConnectOptions options = optionsFor(server.as());
        options.knownHosts = {knownHost(server.as(), publicKeyOf(file))};
        EXPECT_EQ(connectWith(options).hostKey, HostKeyInfo::parse(publicKeyOf(file)));
    }
}

TEST(SSHConnector, SpeaksSha1OnlyWithTheLegacySwitch)
{
    const QString hostKey = makeKeyFile("rsa", {"-b", "2048", "-N", ""});
    const QStringList kex{"KexAlgorithms diffie-hellman-group14-sha1"};
    const QStringList signature{"HostKeyAlgorithms ssh-rsa"};
    const QStringList mac{"Ciphers aes128-ctr", "MACs hmac-sha1"};
    const QStringList userKey{"PubkeyAcceptedAlgorithms ssh-rsa"};
    const SSHAuth rsaKey = authorizedRsaKey();

    // Each outdated demand is tried alone, so that no single one slips through without the switch,
    // and then all together.
    for (const QStringList& demands : {kex, signature, mac, userKey, kex + signature + mac + userKey}) {
        SCOPED_TRACE(demands.join("; ").toStdString());
        const TestServer server(demands + QStringList{"HostKey " + hostKey});
        ConnectOptions options = withAuth(server.as(), rsaKey);
        options.knownHosts = {knownHost(server.as(), publicKeyOf(hostKey))};
        // The user key's signature matters only after the algorithms are agreed, so that case
        // fails as a refused login. The others fail during negotiation.
        EXPECT_EQ(failureOf(options), demands == userKey ? Kind::loginRefused : Kind::noCommonAlgorithms);
        options.legacyAlgorithms = true;
        EXPECT_TRUE(works(options));
    }

    // A demand that even the legacy mode does not meet, and whose message says so.
    const TestServer ancient({"KexAlgorithms diffie-hellman-group1-sha1"});
    ConnectOptions options = optionsFor(ancient.as());
    options.legacyAlgorithms = true;
    EXPECT_EQ(errorTextOf([&] { connectWith(options); }), "Keine gemeinsamen Algorithmen, auch nicht im Legacy-Modus.");
}

TEST(SSHConnector, EachDeadEndGivesItsErrorInTimeAndLeavesNothingBehind)
{
    TestServer silent;
    // The kernel still accepts connections for a frozen server, but no greeting follows, so the
    // limit must also cover the time after connecting.
    silent.freeze();
    // The account check of a key login waits for a program that takes its time.
    const TestServer stuckInLogin({"UsePAM yes"});
    writeFile(Rig::path("pam/sshd"), "auth required pam_permit.so\naccount required pam_exec.so /bin/sleep 60\n");
    // The last port is one that works plus 65536. Cut to 16 bits it would reach that server, as
    // 65558 would become 22, so it has to be refused before it is narrowed.
    const struct {
        QString host;
        qint64 port;
        Kind kind;
    } deadEnds[] = {
        {Rig::unreachable(), 22, Kind::timeout},
        {"127.0.0.1", silent.port(), Kind::timeout},
        {"127.0.0.1", stuckInLogin.port(), Kind::timeout},
        {"localhost", freePort(), Kind::connectionRefused},
        {"192.0.2.1", 22, Kind::noRoute},
        {"", 22, Kind::other},
        {"127.0.0.1", 0, Kind::other},
        {"127.0.0.1", Rig::keyHost().port + 65536, Kind::other},
    };
    // Taken once the servers run, so that what they need in this process belongs to the baseline.
    const Footprint before;
    for (const auto& [host, port, kind] : deadEnds) {
        ConnectOptions options = optionsFor(Rig::keyHost());
        options.host = host;
        options.port = port;
        // The key counts as known under each name, so no case can end at the question of trust
        // instead.
        options.knownHosts = {{HostKeyVerifier::pattern(host, port), Rig::hostKey(), KnownHostRecord::importSource}};
        options.timeoutSeconds = 1;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(failureOf(options), kind) << host.toStdString() << ':' << port;
        EXPECT_LT(clock.elapsed(), 5000);
        // Threads may finish shortly after the error is returned, so this waits instead of looking
        // once.
        EXPECT_TRUE(eventually([&] { return before.isRestored(); }));
    }
}

TEST(SSHConnector, EndsAtOnceWhenCancelledOrHungUpOn)
{
    TestServer silent;
    silent.freeze();
    const Footprint before;
    // The first target is cancelled while waiting for the server's greeting, the second while the
    // connection is still being made.
    for (const Rig::Server& server : {silent.as(), Rig::Server{Rig::unreachable(), 22, "keyuser"}}) {
        std::stop_source cancel;
        ConnectOptions options = optionsFor(server);
        options.cancellation = cancel.get_token();
        // Fires while connectWith() waits in the event loop. The limit of 60 s is far off, so the
        // end cannot be a timeout.
        QTimer::singleShot(200ms, [&] { cancel.request_stop(); });
        EXPECT_EQ(failureOf(options), Kind::cancelled);
        EXPECT_TRUE(eventually([&] { return before.isRestored(); }));
    }

    // Here the server goes away during the wait, which must be told apart from a cancel and from a
    // timeout.
    QTimer::singleShot(500ms, [&] { silent.kill(); });
    EXPECT_EQ(errorTextOf([&] { connectTo(silent.as()); }), "Der Server hat die Verbindung beendet.");
    // The footprint was taken with the server running and isRestored() accepts lower counts, so
    // comparing while it is stopped could hide a leftover.
    silent.restart();
    EXPECT_TRUE(eventually([&] { return before.isRestored(); }));
}

} // namespace
} // namespace qm::test
