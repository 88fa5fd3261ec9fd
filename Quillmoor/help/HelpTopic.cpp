/*
 * Builds the German texts of the built-in help as one constant list of pages. A page carries an
 * id, a title, a symbol name, a summary line and its blocks; HelpView makes an index row from the
 * first four, and HelpTopicView draws the blocks in the order given here. The first call of all()
 * runs Tr::tr on the texts and stores the results, and later calls return the same list. Rows keep
 * references into that list after the index is built, so its elements must stay where they are for
 * as long as the program runs.
 */
#include "Quillmoor/help/HelpTopic.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

// The function-local static is built once, on the first call, so the texts keep whatever Tr::tr
// returned then. Designated initializers must follow the member order of HelpTopic. An id stays
// untranslated because HelpView derives a row's identifier from it, "start" giving "help.start";
// two equal ids would give two rows the same one. A block with std::nullopt shows no heading and
// reads on from the block above. Adjacent literals with "\n" join into one string before Tr::tr
// sees them. Page titles quoted inside texts, such as „Host-Key-Prüfung“, are plain words, so a
// renamed page needs those changed too.
const QList<HelpTopic>& HelpTopic::all()
{
    // clang-format off
    static const QList<HelpTopic> topics{
        {
            .id = "start",
            .title = Tr::tr("Erste Schritte"),
            .systemImage = "flag",
            .summary = Tr::tr("Ersten Host anlegen und verbinden"),
            .blocks = {
                {std::nullopt,
                 Tr::tr("Quillmoor verbindet sich per SSH mit deinen Servern, NAS-Geräten, Raspberry Pis oder Routern. Du brauchst einen Rechner mit SSH-Zugang und einen Benutzernamen mit Passwort oder Key.")},
                {Tr::tr("Ersten Host anlegen"),
                 Tr::tr("1. Unter **Hosts** auf **+** und dann **Neuer Host** gehen." "\n"
                       "2. Einen Namen und die Adresse eintragen: IP-Adresse, Hostname oder Tailscale-MagicDNS-Name." "\n"
                       "3. Den User eintragen, z. B. `pi` oder `admin`." "\n"
                       "4. Die Anmeldung wählen: **Passwort**, **Key** oder **Secure-Enclave-Key** (siehe „Keys und Passwörter“)." "\n"
                       "5. Sichern und den Host antippen. Er öffnet sich in einem neuen Tab.")},
                {Tr::tr("Beim ersten Verbinden"),
                 Tr::tr("Quillmoor zeigt den Fingerprint des Servers und fragt, ob du ihm vertraust. Vergleiche ihn einmal mit dem Wert auf dem Server, danach prüft Quillmoor bei jeder Verbindung automatisch (siehe „Host-Key-Prüfung“).")},
                {Tr::tr("Vorhandene SSH-Konfiguration übernehmen"),
                 Tr::tr("Hast du schon eine `~/.ssh/config`, übernimmt **Aus ~/.ssh importieren** (in der Host-Liste unter **+**) Hosts, Keys und Known Hosts in einem Schritt. Deine Dateien bleiben dabei unverändert.")},
            },
        },
        {
            .id = "hosts",
            .title = Tr::tr("Hosts und Gruppen"),
            .systemImage = "server.rack",
            .summary = Tr::tr("Ordnen, vererben, Startbefehl"),
            .blocks = {
                {std::nullopt,
                 Tr::tr("Ein Host ist ein Eintrag für einen Server: Adresse, Port, User, Anmeldung und optional Farbe, Tags und ein Startbefehl, der nach dem Anmelden ausgeführt wird (z. B. `htop`).")},
                {Tr::tr("Gruppen"),
                 Tr::tr("Gruppen fassen Hosts zusammen, z. B. „Zuhause“ oder „Kunde A“. Eine Gruppe kann User, Key und tmux vorgeben. Hosts übernehmen diese Werte, solange sie selbst nichts eingetragen haben. Über das Menü einer Gruppe öffnest du alle ihre Hosts auf einmal oder sortierst sie alphabetisch. Löschst du eine Gruppe, bleiben die Hosts erhalten.")},
                {Tr::tr("Ordnen"),
                 Tr::tr("Hosts per Ziehen in eine Gruppe, aus einer Gruppe oder an eine andere Stelle bringen. Ein Doppelklick verbindet, der Rechtsklick öffnet das Menü mit Verbinden, SFTP öffnen, Bearbeiten, Duplizieren, Adresse kopieren und Löschen.")},
                {Tr::tr("Ältere Geräte"),
                 Tr::tr("Manche älteren Geräte (alte Router, Smart-Home-Zentralen, NAS mit veraltetem System) beherrschen nur ältere Verschlüsselungsverfahren. Für solche Hosts gibt es in den Host-Einstellungen den Schalter **Legacy-Algorithmen**. Schalte ihn nur ein, wenn die Verbindung sonst mit „Keine gemeinsamen Algorithmen“ scheitert.")},
            },
        },
        {
            .id = "terminal",
            .title = Tr::tr("Terminal"),
            .systemImage = "terminal",
            .summary = Tr::tr("Tabs, Tastaturleiste, Markieren, Darstellung"),
            .blocks = {
                {Tr::tr("Tabs"),
                 Tr::tr("Jede Verbindung läuft in einem eigenen Tab. Die Tab-Leiste zeigt mit einem farbigen Punkt, ob die Verbindung steht. Über das Menü eines Tabs duplizierst oder schließt du ihn.")},
                {Tr::tr("Lokales Terminal"),
                 Tr::tr("Ganz oben in der Host-Liste steht **Lokales Terminal**: eine Shell auf diesem Mac, im selben Fenster wie deine Server.")},
                {Tr::tr("Darstellung"),
                 Tr::tr("Theme und Schriftgröße wählst du in den Einstellungen unter **Terminal**. Mit Tastatur ändern ⌘+ und ⌘− die Schriftgröße pro Host, ⌘0 setzt sie zurück.")},
                {Tr::tr("Farbhervorhebung"),
                 Tr::tr("Quillmoor färbt IP-Adressen, Statuswörter wie OK, Fehler oder Warnung, Pfade und Zahlen ein. Das betrifft nur die Anzeige: Was an den Server geht und von ihm kommt, bleibt unverändert. In Vollbild-Programmen wie vim oder htop ist die Hervorhebung aus. Abschalten unter Einstellungen → Hervorhebung.")},
            },
        },
        {
            .id = "tmux",
            .title = Tr::tr("tmux und Hintergrund"),
            .systemImage = "arrow.triangle.2.circlepath",
            .summary = Tr::tr("Sitzungen, die Verbindungsabbrüche überstehen"),
            .blocks = {
                {std::nullopt,
                 Tr::tr("Bricht eine Verbindung ab, etwa im Ruhezustand oder beim Wechsel des Netzes, verbindet Quillmoor automatisch neu. Ohne tmux beginnt dabei eine neue Shell, laufende Programme sind beendet.")},
                {Tr::tr("tmux einschalten"),
                 Tr::tr("Mit dem Schalter **tmux automatisch anhängen** am Host (oder an der Gruppe) startet Quillmoor auf dem Server `tmux new -A -s quillmoor`. Jede Verbindung hängt sich an dieselbe Sitzung an. Deine Programme laufen auf dem Server weiter, auch wenn die Verbindung weg ist, und du machst genau dort weiter, wo du warst.")},
                {Tr::tr("Voraussetzung"),
                 Tr::tr("tmux muss auf dem Server installiert sein, z. B. mit `sudo apt install tmux` (Debian, Ubuntu, Raspberry Pi OS). Der Startbefehl eines Hosts läuft mit tmux nur, wenn die Sitzung neu angelegt wird.")},
                {Tr::tr("Automatisch neu verbinden"),
                 Tr::tr("Standardmäßig an. Ein normales `exit` beendet die Sitzung ohne neuen Versuch. Abschalten unter Einstellungen → Verbindung.")},
            },
        },
        {
            .id = "keys",
            .title = Tr::tr("Keys und Passwörter"),
            .systemImage = "key.horizontal",
            .summary = Tr::tr("Ed25519, Import, Geräteschlüssel"),
            .blocks = {
                {Tr::tr("Neuen Key erzeugen"),
                 Tr::tr("Unter **Keys** → **Neuer Key** einen Namen vergeben. Quillmoor erzeugt einen Ed25519-Key. Den **Public Key** kopierst du und trägst ihn auf dem Server in `~/.ssh/authorized_keys` ein. Danach wählst du den Key am Host oder an der Gruppe.")},
                {Tr::tr("Vorhandenen Key importieren"),
                 Tr::tr("Unter **Keys** → **Importieren** eine Key-Datei wählen oder den Inhalt einfügen. Quillmoor kann Ed25519- und RSA-Keys im OpenSSH-Format lesen, auch mit Passphrase. RSA-Keys funktionieren nur an älteren Servern, die noch `ssh-rsa` erlauben. Für neue Server ist Ed25519 die bessere Wahl.")},
                {Tr::tr("Geräteschlüssel (Secure Enclave)"),
                 Tr::tr("Ein Key, der im Sicherheitschip dieses Macs entsteht und ihn nie verlässt. Er kann weder kopiert noch exportiert werden, jedes Gerät hat seinen eigenen. Anlegen unter **Keys** → **Geräteschlüssel**, den öffentlichen Teil auf dem Server eintragen und am Host die Anmeldung **Secure-Enclave-Key** wählen. Ideal für besonders schützenswerte Zugänge.")},
                {Tr::tr("Passwörter"),
                 Tr::tr("Bei Hosts mit Passwort fragt Quillmoor beim Verbinden danach. Mit **Im Schlüsselbund merken** wird es im Schlüsselbund dieses Geräts gespeichert, nie in der iCloud-Datenbank.")},
                {Tr::tr("Wo die Keys liegen"),
                 Tr::tr("Private Keys liegen ausschließlich im Schlüsselbund von Apple. Ist die Synchronisation eingeschaltet, kommen sie über den iCloud-Schlüsselbund auf deine anderen Geräte, Ende-zu-Ende-verschlüsselt.")},
            },
        },
        {
            .id = "hostkeys",
            .title = Tr::tr("Host-Key-Prüfung"),
            .systemImage = "checkmark.shield",
            .summary = Tr::tr("Schutz vor gefälschten Servern"),
            .blocks = {
                {std::nullopt,
                 Tr::tr("Jeder SSH-Server hat einen eigenen Schlüssel, den Host-Key. Quillmoor merkt ihn sich beim ersten Verbinden und prüft ihn danach jedes Mal. So bemerkst du, wenn sich jemand als dein Server ausgibt.")},
                {Tr::tr("Erstes Verbinden"),
                 Tr::tr("Quillmoor zeigt Typ und Fingerprint des Host-Keys. Vergleiche ihn mit der Ausgabe von `ssh-keygen -lf /etc/ssh/ssh_host_ed25519_key.pub` auf dem Server und tippe dann auf **Vertrauen und verbinden**.")},
                {Tr::tr("Host-Key hat sich geändert"),
                 Tr::tr("Zeigt der Server später einen anderen Schlüssel, verbindet Quillmoor nicht. Das kann ein Angriff sein oder eine Neuinstallation des Servers. Bist du sicher, dass der Server neu aufgesetzt wurde, lösche unter **Known Hosts** den alten Eintrag und verbinde neu.")},
                {Tr::tr("Widersprüchliche Host-Keys"),
                 Tr::tr("Haben zwei deiner Geräte für denselben Server verschiedene Schlüssel bestätigt, sperrt Quillmoor den Host. Unter **Known Hosts** sind beide Einträge rot markiert, mit Gerät und Datum. Prüfe den Fingerprint auf dem Server und lösche den falschen Eintrag.")},
            },
        },
        {
            .id = "sftp",
            .title = Tr::tr("Dateien (SFTP)"),
            .systemImage = "folder",
            .summary = Tr::tr("Dateien übertragen und verwalten"),
            .blocks = {
                {Tr::tr("SFTP öffnen"),
                 Tr::tr("Über **SFTP öffnen** im Menü eines Hosts oder einen neuen SFTP-Tab. Links steht dieser Mac, rechts ein Host. Jede Seite lässt sich umschalten.")},
                {Tr::tr("Bedienen"),
                 Tr::tr("Dateien per Drag & Drop kopieren, mit gedrückter ⌘-Taste verschieben, auch in den und aus dem Finder. Tasten: F3 ansehen, F5 kopieren, F6 verschieben, F8 löschen, F2 umbenennen, F7 neuer Ordner, Leertaste markieren, ⌫ übergeordneter Ordner. Rechtsklick auf einen Ordner der Pfadleiste kopiert seinen Pfad.")},
                {Tr::tr("Gleichnamige Dateien"),
                 Tr::tr("Liegt im Ziel schon eine Datei mit diesem Namen, wählst du **Ersetzen**, **Überspringen** oder **Beide behalten**, auf Wunsch für alle weiteren Konflikte.")},
                {Tr::tr("Voraussetzung"),
                 Tr::tr("Der Server muss SFTP anbieten. Bei Linux ist das fast immer der Fall. Bei einer Synology: Systemsteuerung → Dateidienste → FTP → SFTP-Dienst aktivieren.")},
            },
        },
        {
            .id = "sync",
            .title = Tr::tr("Synchronisation"),
            .systemImage = "icloud",
            .summary = Tr::tr("Hosts und Keys auf allen Geräten"),
            .blocks = {
                {std::nullopt,
                 Tr::tr("Quillmoor gleicht deine Daten über deine eigene iCloud ab, ohne fremde Server. Hosts, Gruppen, Tags und Known Hosts liegen in deiner privaten iCloud-Datenbank, Keys und Passwörter nur im iCloud-Schlüsselbund. Niemand außer dir kann sie lesen, auch nicht der Entwickler von Quillmoor.")},
                {Tr::tr("Einschalten"),
                 Tr::tr("Unter Quillmoor → Einstellungen → **Synchronisation (iCloud)**. Du wählst, ob nur die Einstellungen oder auch Hosts, Gruppen, Keys und Known Hosts abgeglichen werden. Ausschalten löscht nichts. Voraussetzung: Du bist bei iCloud angemeldet und der iCloud-Schlüsselbund ist eingeschaltet.")},
                {Tr::tr("Wann kommen Änderungen an?"),
                 Tr::tr("Meist nach 10 bis 30 Sekunden. Sofort abgleichen: Sitzung → Jetzt synchronisieren (⌥⌘S).")},
                {Tr::tr("Geräte mit anderer Apple-ID"),
                 Tr::tr("Für ein Gerät mit einer anderen Apple-ID (z. B. einen Firmenrechner) nutzt du Export und Import mit einer `.korvalune`-Datei.")},
            },
        },
        {
            .id = "export",
            .title = Tr::tr("Export und Import"),
            .systemImage = "square.and.arrow.up.on.square",
            .summary = Tr::tr(".korvalune und OpenSSH-Konfiguration"),
            .blocks = {
                {Tr::tr(".korvalune-Datei"),
                 Tr::tr("Unter Quillmoor → Einstellungen → **Export und Import**. Die Datei ist mit deinem Passwort verschlüsselt (Argon2id und AES-256-GCM). Du wählst, was hinein soll. Standard sind Hosts, Gruppen, Tags, Known Hosts und Einstellungen. Private Keys und gespeicherte Passwörter kommen nur auf Wunsch dazu, dann sollte das Passwort besonders lang sein.")},
                {Tr::tr("Import"),
                 Tr::tr("Quillmoor zeigt vorher, was neu dazukommt und was aktualisiert wird. Es wird zusammengeführt, nichts gelöscht. Gibt es einen Eintrag schon, gewinnt der neuere Stand. Widersprechen sich Host-Keys, wird der Host gesperrt, bis du ihn unter Known Hosts klärst.")},
                {Tr::tr("OpenSSH-Konfiguration"),
                 Tr::tr("Exportiert ausgewählte Hosts als `config`-Datei für das normale `ssh`, auf Wunsch mit Keys, die dann mit einer eigenen Passphrase verschlüsselt sind. Den Ordner nach `~/.ssh/quillmoor` kopieren und in `~/.ssh/config` die Zeile `Include ~/.ssh/quillmoor/config` eintragen.")},
                {std::nullopt,
                 Tr::tr("Der Geräteschlüssel aus der Secure Enclave ist nie Teil eines Exports.")},
            },
        },
        {
            .id = "privacy",
            .title = Tr::tr("Sicherheit und Datenschutz"),
            .systemImage = "lock.shield",
            .summary = Tr::tr("App-Sperre, keine Datenerfassung"),
            .blocks = {
                {Tr::tr("App-Sperre"),
                 Tr::tr("Mit der App-Sperre fragt Quillmoor beim Start und nach 5 Minuten im Hintergrund nach Touch ID oder deinem Passwort. Einschalten unter Einstellungen → Allgemein.")},
                {Tr::tr("Keine Datenerfassung"),
                 Tr::tr("Quillmoor sammelt keine Daten: keine Analyse, keine Werbung, kein Tracking, keine eigenen Server. Die App verbindet sich nur mit den Hosts, die du anlegst, und, wenn du die Synchronisation einschaltest, mit deiner iCloud.")},
                {Tr::tr("Geheimnisse"),
                 Tr::tr("Private Keys und Passwörter liegen nur im Schlüsselbund von Apple, nie in einer Datenbank und nie im Klartext in einer Datei. Der Geräteschlüssel verlässt die Secure Enclave nie.")},
            },
        },
        {
            .id = "shortcuts",
            .title = Tr::tr("Tastaturkürzel"),
            .systemImage = "keyboard",
            .summary = Tr::tr("Die wichtigsten Kürzel am Mac"),
            .blocks = {
                {Tr::tr("Tabs"),
                 Tr::tr("⌘1 Hosts · ⌘2 bis ⌘9 Tab 2 bis 9" "\n"
                       "⇧⌘] / ⇧⌘[ nächster / vorheriger Tab" "\n"
                       "⇧⌘D Tab duplizieren · ⇧⌘W Tab schließen")},
                {Tr::tr("Terminal"),
                 Tr::tr("⌘R neu verbinden" "\n"
                       "⌘+ / ⌘− Schrift größer / kleiner (pro Host) · ⌘0 Originalgröße")},
                {Tr::tr("Dateien"),
                 Tr::tr("F3 ansehen · F5 kopieren · F6 verschieben · F8 löschen" "\n"
                       "F2 umbenennen · F7 neuer Ordner · Leertaste markieren · ⌫ übergeordneter Ordner")},
                {Tr::tr("Allgemein"),
                 Tr::tr("⌥⌘S jetzt synchronisieren · ⌘, Einstellungen")},
            },
        },
        {
            .id = "trouble",
            .title = Tr::tr("Probleme lösen"),
            .systemImage = "wrench.and.screwdriver",
            .summary = Tr::tr("Wenn eine Verbindung nicht klappt"),
            .blocks = {
                {Tr::tr("„Kein Weg zum Host“"),
                 Tr::tr("Liegt der Host im lokalen Netz, fehlt meist die Erlaubnis: Systemeinstellungen → Datenschutz & Sicherheit → Lokales Netzwerk → Quillmoor einschalten. Liegt er im VPN (z. B. Tailscale), prüfe, ob das VPN verbunden ist.")},
                {Tr::tr("„Zeitüberschreitung“ oder „Verbindung abgelehnt“"),
                 Tr::tr("Stimmen Adresse und Port? Läuft der SSH-Dienst auf dem Server, und lässt eine Firewall Port 22 (oder deinen Port) durch?")},
                {Tr::tr("„Anmeldung abgelehnt“"),
                 Tr::tr("Stimmt der User? Steht der Public Key in `~/.ssh/authorized_keys` des richtigen Users? Der Server ist streng bei den Rechten: `~/.ssh` braucht 700, `authorized_keys` 600. RSA-Keys lehnen neuere Server oft ab, nimm dann einen Ed25519-Key.")},
                {Tr::tr("„Keine gemeinsamen Algorithmen“"),
                 Tr::tr("Das Gerät kennt nur ältere Verfahren. Schalte am Host **Legacy-Algorithmen** ein.")},
                {Tr::tr("„SFTP ist auf diesem Server nicht verfügbar“"),
                 Tr::tr("Das SFTP-Subsystem ist auf dem Server abgeschaltet. Bei Linux: `Subsystem sftp` in `/etc/ssh/sshd_config`, bei einer Synology den SFTP-Dienst in der Systemsteuerung einschalten.")},
                {Tr::tr("Sitzung ist nach der Rückkehr weg"),
                 Tr::tr("Schalte am Host **tmux automatisch anhängen** ein (siehe „tmux und Hintergrund“).")},
            },
        },    };
    // clang-format on
    return topics;
}

} // namespace qm
