#include "Quillmoor/exports/VaultSettingsSection.h"

#include "Quillmoor/exports/OpenSSHExportSheet.h"
#include "Quillmoor/exports/VaultExportSheet.h"
#include "Quillmoor/exports/VaultImportSheet.h"
#include "Quillmoor/ui/Identifier.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

template <typename SheetType>
void addOpener(FormSection* section, const QString& title, const QString& identifier, ModelContext& context)
{
    auto* button = new Button(title, [section, &context] { (new SheetType(section, context))->open(); });
    section->add(hbox(0, {identify(button, identifier), Stretch()}));
}

} // namespace

VaultSettingsSection::VaultSettingsSection(ModelContext& context) : FormSection(Tr::tr("Export und Import"))
{
    addOpener<VaultExportSheet>(this, Tr::tr("Exportieren (.korvalune) …"), "vault.export", context);
    addOpener<VaultImportSheet>(this, Tr::tr("Importieren (.korvalune) …"), "vault.import", context);
    addOpener<OpenSSHExportSheet>(this, Tr::tr("Als OpenSSH-Konfiguration exportieren …"), "vault.openssh", context);
    addNote(Tr::tr("Eine .korvalune-Datei ist mit einem Passwort verschlüsselt und bringt Hosts, Known Hosts und "
                   "Einstellungen auf ein Gerät ohne iCloud. Beim Import wird zusammengeführt, nichts gelöscht."));
}

} // namespace qm
