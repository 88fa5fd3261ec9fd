#include "QuillmoorPlatform/power/WakeObserver.h"

#include <QDBusConnection>

namespace qm {

WakeObserver::WakeObserver(QObject* parent) : QObject(parent)
{
    QDBusConnection::systemBus().connect("org.freedesktop.login1", "/org/freedesktop/login1",
                                         "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                                         SLOT(prepareForSleep(bool)));
}

void WakeObserver::prepareForSleep(bool goingToSleep)
{
    if (!goingToSleep)
        emit didWake();
}

} // namespace qm
