/*
 * Builds the card shown when a host key problem has kept a host from being connected. One flag,
 * taken from the block, picks heading, explanation and advice, so that the three texts describe
 * the same case. The detail stands between explanation and advice just as it was passed in. The
 * card has no button to connect regardless: the way on that its texts name leads through deleting
 * an entry under Known Hosts.
 */
#include "Quillmoor/tabs/BlockedPanel.h"

#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/SelectableText.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

BlockedPanel::BlockedPanel(HostKeyBlock block, const QString& detail) : OverlayCard(Palette::red)
{
    // Whatever is not a conflict gets the texts for a changed key, so a further HostKeyBlock value
    // would read as one until it has its own.
    const bool conflict = block == HostKeyBlock::conflict;
    const QString heading = conflict ? Tr::tr("Widersprüchliche Host-Keys") : Tr::tr("Host-Key hat sich geändert");
    const QString explanation =
        conflict ? Tr::tr("Für diesen Host haben verschiedene Geräte verschiedene Schlüssel bestätigt (über iCloud "
                          "zusammengekommen). Einer davon kann von einem Angreifer stammen. Quillmoor verbindet "
                          "nicht, bis das geklärt ist.")
                 : Tr::tr("Der Server zeigt einen anderen Schlüssel als gespeichert. Das kann ein Angriff sein "
                          "(Man-in-the-Middle) oder eine Neuinstallation des Servers. Quillmoor verbindet nicht.");
    const QString advice =
        conflict ? Tr::tr("Unter **Known Hosts** sind die betroffenen Einträge rot markiert, mit Gerät und Datum. Den "
                          "Fingerprint auf dem Server prüfen (`ssh-keygen -lf /etc/ssh/ssh_host_ed25519_key.pub`) und "
                          "den falschen Eintrag löschen.")
                 : Tr::tr("Wenn du sicher bist, dass der Server neu aufgesetzt wurde: unter **Known Hosts** den alten "
                          "Eintrag löschen und neu verbinden.");

    appendTitle("exclamationmark.octagon.fill", heading, Palette::red);
    append(items(), paragraph(explanation));
    append(items(), new SelectableText(detail, monoFont(FontSize::caption)));
    append(items(), markdownLabel(advice, uiFont(FontSize::callout), Palette::secondary));
}

} // namespace qm
