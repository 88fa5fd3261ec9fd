#include "QuillmoorPlatform/power/WakeObserver.h"

#include "tests/support/Support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace qm::test {
namespace {

TEST(WakeObserver, ReportsWakingUpAndNotFallingAsleep)
{
    // The rig has no system bus; its session bus plays that part.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    QDBusConnection logind = QDBusConnection::sessionBus();
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));

    WakeObserver observer;
    int wakes = 0;
    QObject::connect(&observer, &WakeObserver::didWake, [&] { ++wakes; });
    // A round trip, after which the bus is sure to know of the subscription.
    ASSERT_TRUE(QDBusConnection::systemBus().interface()->isServiceRegistered("org.freedesktop.login1").value());

    for (const bool goingToSleep : {true, true, false}) {
        logind.send(
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep")
            << goingToSleep);
    }
    ASSERT_TRUE(eventually([&] { return wakes > 0; }));
    spin(100ms);
    EXPECT_EQ(wakes, 1);
}

} // namespace
} // namespace qm::test
