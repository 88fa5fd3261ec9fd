/*
 * Reads the test surroundings from environment variables on each call and keeps no state. RIG
 * holds the folder under which path() places keys, homes and logs; others give ports, the password
 * and the unreachable address.
 */
#include "tests/support/Rig.h"

#include "QuillmoorPlatform/base/Files.h"

namespace qm::test {

namespace {

// For keyHost and keyuser this gives home/keyuser and log/keyHost.log in the rig's folder. The
// port is 0 if its variable is unset.
Rig::Server server(const char* name, const char* portVariable, const QString& user)
{
    return {"127.0.0.1", qEnvironmentVariableIntValue(portVariable), user, Rig::path("home/" + user),
            Rig::path(QString("log/%1.log").arg(name))};
}

} // namespace

bool Rig::isActive()
{
    return qEnvironmentVariableIsSet("RIG");
}

Rig::Server Rig::keyHost()
{
    return server("keyHost", "RIG_KEY_PORT", "keyuser");
}

// Differs from keyHost() only in port and log.
Rig::Server Rig::localHost()
{
    return server("localHost", "RIG_LOCAL_PORT", "keyuser");
}

Rig::Server Rig::pwHost()
{
    return server("pwHost", "RIG_PASSWORD_PORT", "pwuser");
}

QString Rig::keyFile()
{
    return path("id_ed25519");
}

QString Rig::password()
{
    return qEnvironmentVariable("RIG_PASSWORD");
}

QString Rig::hostKey()
{
    // Trimmed, so that a line break at the file's end does not spoil comparisons.
    return QString::fromUtf8(readRegularFile(path("host_ed25519.pub"))).trimmed();
}

QString Rig::unreachable()
{
    return qEnvironmentVariable("RIG_UNREACHABLE");
}

QString Rig::path(const QString& name)
{
    return qEnvironmentVariable("RIG") + '/' + name;
}

QString sourcePath(const QString& relative)
{
    return QM_SOURCE_DIR "/" + relative;
}

} // namespace qm::test
