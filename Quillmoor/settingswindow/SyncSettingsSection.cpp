#include "Quillmoor/settingswindow/SyncSettingsSection.h"

#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/settingswindow/SettingSwitch.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Switch.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

SyncSettingsSection::SyncSettingsSection(SyncMonitor& monitor) : FormSection(Tr::tr("Synchronisation (iCloud)"))
{
    identify(addSettingSwitch(*this, Tr::tr("Einstellungen synchronisieren"), settings::syncSettings),
             "settings.syncSettings");
    identify(addSettingSwitch(*this, Tr::tr("Auch Hosts, Gruppen, Keys und Known Hosts"), settings::syncData),
             "settings.syncData");
    identify(addNote(Tr::tr("Die Änderung am Daten-Sync wirkt beim nächsten Start der App.")), "settings.syncRestart");

    auto* status = identify(new Label({}, uiFont(FontSize::caption)), "settings.syncStatus");
    status->setWrapping();
    auto* syncNow =
        identify(new Button(Tr::tr("Jetzt synchronisieren"), [&monitor] { monitor.syncNow(); }), "settings.syncNow");
    add(vbox(6, {status, hbox(0, {syncNow, Stretch()})}));

    const auto show = [status, syncNow, &monitor] {
        status->setText(monitor.detailedStatus());
        status->setColor(monitor.hasProblem() ? Palette::orange : Palette::secondary);
        syncNow->setEnabled(!monitor.manualRunning());
    };
    connect(&monitor, &SyncMonitor::statusChanged, status, show);
    show();
}

} // namespace qm
