/*
 * Maps the kinds of export content to their raw texts and German titles, and raw texts back to
 * kinds. parseVaultContent() searches with rawValue(), so both directions agree; a changed raw
 * text would no longer be recognised in existing files.
 */
#include "QuillmoorSSH/vault/VaultContent.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

QString rawValue(VaultContent content)
{
    switch (content) {
    case VaultContent::hosts: return "hosts";
    case VaultContent::privateKeys: return "privateKeys";
    case VaultContent::knownHosts: return "knownHosts";
    case VaultContent::settings: return "settings";
    case VaultContent::passwords: return "passwords";
    }
    Q_UNREACHABLE();
}

std::optional<VaultContent> parseVaultContent(const QString& raw)
{
    // The comparison is exact: "hosts" is found, while "Hosts" gives nothing.
    for (const VaultContent content : allVaultContents) {
        if (raw == rawValue(content))
            return content;
    }
    return std::nullopt;
}

QString title(VaultContent content)
{
    switch (content) {
    case VaultContent::hosts: return Tr::tr("Hosts, Gruppen und Tags");
    case VaultContent::privateKeys: return Tr::tr("Private SSH-Schlüssel");
    case VaultContent::knownHosts: return Tr::tr("Known Hosts");
    case VaultContent::settings: return Tr::tr("Einstellungen");
    case VaultContent::passwords: return Tr::tr("Gespeicherte Passwörter");
    }
    Q_UNREACHABLE();
}

VaultContents defaultVaultSelection()
{
    return {VaultContent::hosts, VaultContent::knownHosts, VaultContent::settings};
}

VaultContents fullVaultSelection()
{
    // A kind added to the enum must also join allVaultContents, or it is missing here and cannot
    // be parsed.
    return {allVaultContents.begin(), allVaultContents.end()};
}

} // namespace qm
