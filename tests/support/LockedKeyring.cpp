/*
 * Locks the login keyring over the session bus on construction and unlocks it on destruction. Both
 * go through callKeyring(), which waits for the reply and turns a D-Bus error into a failed
 * expectation. Unlocking passes the password in the call itself, so no prompt needs an answer.
 */
#include "tests/support/LockedKeyring.h"

#include "tests/support/Support.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

namespace qm::test {
namespace {

const QDBusObjectPath collection("/org/freedesktop/secrets/collection/login");

QVariantList callKeyring(const QString& interface, const QString& method, const QVariantList& arguments)
{
    auto call =
        QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    EXPECT_EQ(reply.errorMessage(), "");
    return reply.arguments();
}

} // namespace

LockedKeyring::LockedKeyring()
{
    callKeyring("org.freedesktop.Secret.Service", "Lock", {QVariant::fromValue(QList{collection})});
}

LockedKeyring::~LockedKeyring()
{
    // The password must belong to a session. "plain" opens one without encryption; the reply holds
    // the session's path in second place.
    const QVariantList opened =
        callKeyring("org.freedesktop.Secret.Service", "OpenSession", {"plain", QVariant::fromValue(QDBusVariant(""))});
    QDBusArgument password;
    password.beginStructure();
    // The order is that of a Secret Service secret: session, parameters, value, content type. The
    // parameters are empty because a plain session needs none.
    password << opened.value(1).value<QDBusObjectPath>() << QByteArray() << QByteArray("rig") << QString("text/plain");
    password.endStructure();
    callKeyring("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
                {QVariant::fromValue(collection), QVariant::fromValue(password)});
}

} // namespace qm::test
