#pragma once

#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/terminal/TerminalSession.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "QuillmoorTerminal/view/TerminalView.h"
#include "tests/Quillmoor/store/StoreFixture.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"

namespace qm {

inline void PrintTo(const ConnectionState& state, std::ostream* out)
{
    *out << state.description().toStdString();
}

} // namespace qm

namespace qm::test {

/// Saves a host that gets into a server of the rig: by key, or for pwuser by a password that is not stored yet.
inline Host addHost(const Rig::Server& server, ModelContext& context)
{
    Host host("Server", server.address, server.port, server.user);
    if (server.user == Rig::pwHost().user) {
        host.authMethodRaw = rawValue(AuthMethod::password);
    } else {
        const KeyMaterial::Key key = KeyMaterial::probe(Secret(readRegularFile(Rig::keyFile())));
        host.keyID = KeyService::importKey(key.material, key.info, "Rig", context).id;
    }
    context.insert(host);
    return host;
}

inline Host addTrustedHost(const Rig::Server& server, ModelContext& context)
{
    KeyService::addKnownHost(knownHost(server), context);
    return addHost(server, context);
}

inline testing::AssertionResult reaches(const TerminalSession& session, ConnectionState::Kind kind)
{
    if (eventually([&] { return session.state().kind == kind; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "it stays " << session.state().description().toStdString();
}

/// Waits for the text, which may be wrapped, to be on the screen.
inline testing::AssertionResult shows(const TerminalSession& session, QString text)
{
    const auto screen = [&] { return session.terminal().screenText().remove('\n').remove(' '); };
    if (eventually([&] { return screen().contains(text.remove(' ')); }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the screen is\n" << session.terminal().screenText().toStdString();
}

/// A store and a window's worth of tabs. Preferences that a test sets are gone after it.
class SessionFixture : public StoreFixture {
protected:
    using Kind = ConnectionState::Kind;

    SessionFixture()
    {
        QObject::connect(&Preferences::standard(), &Preferences::changed, &sessions,
                         [this](const QString& key) { m_changedKeys << key; });
    }

    ~SessionFixture() override
    {
        // A system probe that is still under way needs a few turns of the event loop to end.
        sessions.teardownAll();
        spin(100ms);
        for (const QString& key : QStringList(m_changedKeys))
            Preferences::standard().remove(key);
    }

    TerminalSession& connectedTo(const Host& host)
    {
        TerminalSession& session = TerminalSession::open(sessions, host);
        EXPECT_TRUE(reaches(session, Kind::connected));
        return session;
    }

    SessionManager sessions{context};

private:
    QStringList m_changedKeys;
};

} // namespace qm::test
