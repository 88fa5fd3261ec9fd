#include "Quillmoor/exports/VaultSettingsSection.h"
#include "Quillmoor/lock/AppLock.h"
#include "Quillmoor/lockviews/AppLockToggle.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/settingswindow/SettingSwitch.h"
#include "Quillmoor/settingswindow/SettingsTabs.h"
#include "Quillmoor/settingswindow/SyncSettingsSection.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/terminal/TerminalSession.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Switch.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

FormSection* connectionSection()
{
    auto* section = new FormSection(Tr::tr("Verbindung"));
    identify(addSettingSwitch(*section, Tr::tr("Automatisch neu verbinden"), settings::autoReconnect),
             "settings.autoReconnect");
    section->addNote({})->setMarkdown(
        Tr::tr("Bricht eine Verbindung ab (Netz weg, Server-Neustart, Ruhezustand), verbindet Quillmoor bis zu "
               "%1-mal neu. Ein normales `exit` beendet die Sitzung ohne neuen Versuch. Mit tmux geht es nahtlos "
               "weiter."),
        {QString::number(TerminalSession::reconnectLimit())});
    return section;
}

FormSection* endedSessionsSection()
{
    auto* section = new FormSection(Tr::tr("Beendete Sitzungen"));
    identify(addSettingSwitch(*section, Tr::tr("Tab nach 3 Sekunden schließen"), settings::autoCloseEnded),
             "settings.autoCloseEnded");
    section->addNote({})->setMarkdown(Tr::tr(
        "Gilt für reguläres Ende, z. B. nach `exit`. Bei Verbindungsverlust oder Fehlern bleibt der Tab offen."));
    return section;
}

FormSection* securitySection()
{
    auto* section = new FormSection(Tr::tr("Sicherheit"));
    addAppLockToggle(*section, AppLock::shared());
    return section;
}

FormSection* filesSection()
{
    auto* section = new FormSection(Tr::tr("Dateien (SFTP)"));
    identify(addSettingSwitch(*section, Tr::tr("Versteckte Dateien und Ordner anzeigen"), settings::filesShowHidden),
             "settings.showHidden");
    section->addNote(Tr::tr("Namen, die mit einem Punkt beginnen (z. B. .ssh, .bashrc). Eingeblendet werden sie "
                            "abgedunkelt dargestellt."));
    return section;
}

} // namespace

QWidget* makeGeneralTab(ModelContext& context)
{
    auto* form = new Form;
    form->add(connectionSection());
    form->add(endedSessionsSection());
    form->add(securitySection());
    form->add(filesSection());
    form->add(new SyncSettingsSection(SyncMonitor::shared()));
    form->add(new VaultSettingsSection(context));
    return form;
}

} // namespace qm
