#include "Quillmoor/settings/UnreadablePreferences.h"

#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/ui/Alerts.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm::UnreadablePreferences {

void holdSyncOff(Preferences& preferences)
{
    preferences.holdWhileLost({{settings::syncSettings.key, false}, {settings::syncData.key, false}});
}

void tell(const Preferences& preferences, QWidget* window)
{
    const auto& unreadable = preferences.unreadable();
    if (!unreadable)
        return;
    const QString message =
        unreadable->setAsideAs.isEmpty()
            ? Tr::tr(
                  "Die Einstellungen ließen sich nicht lesen (%1), und die Datei „%2“ lässt sich nicht beiseitelegen. "
                  "Sie bleibt unverändert. In diesem Lauf gelten die Standardwerte, die Synchronisation von "
                  "Einstellungen und Daten ist aus, und Änderungen werden nicht gesichert.")
                  .arg(unreadable->reason, preferences.path())
            : Tr::tr("Die Einstellungen ließen sich nicht lesen (%1). Die Datei liegt unverändert als „%2“ daneben. "
                     "Bis du sie neu setzt, gelten die Standardwerte, und die Synchronisation von Einstellungen und "
                     "Daten ist aus.")
                  .arg(unreadable->reason, unreadable->setAsideAs);
    showAlert(window, Tr::tr("Einstellungen nicht lesbar"), message, "alert.unreadablePreferences");
}

} // namespace qm::UnreadablePreferences
