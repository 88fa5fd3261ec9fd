#include "Quillmoor/lockviews/AppLockToggle.h"

#include "Quillmoor/lock/AppLock.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Switch.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

void addAppLockToggle(FormSection& section, AppLock& lock)
{
    Switch* control = identify(section.addSwitch(Tr::tr("App-Sperre"), lock.isEnabled()), "settings.appLock");
    // The switch shows the lock's state: switching off stays on until the password is given.
    QObject::connect(control, &Switch::clicked, control, [&lock, control](bool isOn) {
        control->setChecked(lock.isEnabled());
        lock.setEnabled(isOn);
    });
    QObject::connect(&lock, &AppLock::enabledChanged, control, &Switch::setChecked);
    section.addNote(Tr::tr("Sperrt Quillmoor nach 5 Minuten im Hintergrund und bei jedem Start. Zum Ausschalten "
                           "musst du dich anmelden."));
}

} // namespace qm
