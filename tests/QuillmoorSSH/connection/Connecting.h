/*
 * Builds the options for connecting to a server of the test rig and waits for the connection.
 * optionsFor() gives a complete set that succeeds as it stands, so a test changes just the field
 * it is about.
 */
#pragma once

#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/connection/HostKeyVerifier.h"
#include "QuillmoorSSH/connection/SSHConnector.h"
#include "tests/support/Rig.h"
#include "tests/support/Support.h"

namespace qm::test {

inline SSHAuth keyAuth(const QString& file = Rig::keyFile(), SSHKeyKind kind = SSHKeyKind::ed25519)
{
    return SSHAuth::key({kind, Secret(readRegularFile(file))});
}

inline KnownHostRecord knownHost(const Rig::Server& server, const QString& keyLine = Rig::hostKey(),
                                 const QString& source = KnownHostRecord::importSource)
{
    // The pattern includes the port, so a record for one server says nothing about another at the
    // same address.
    return {HostKeyVerifier::pattern(server.address, server.port), keyLine, source};
}

/// Options that get into a server of the rig, whose key counts as known.
inline ConnectOptions optionsFor(const Rig::Server& server)
{
    // The user name decides the credential: the password user gets the password, and any other
    // user gets the rig's key.
    return {.host = server.address,
            .port = server.port,
            .user = server.user,
            .auth =
                server.user == Rig::pwHost().user ? SSHAuth::password(Secret::fromText(Rig::password())) : keyAuth(),
            .knownHosts = {knownHost(server)},
            .timeoutSeconds = 60};
}

inline Connected connectWith(const ConnectOptions& options)
{
    return await(SSHConnector::connect(options));
}

inline Connected connectTo(const Rig::Server& server)
{
    return connectWith(optionsFor(server));
}

} // namespace qm::test
