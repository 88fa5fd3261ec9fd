<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
<name>Quillmoor</name>
<message><source>Anmeldung abgelehnt (Key/Passwort passt nicht). Beim Secure-Enclave-Key: Steht der öffentliche Schlüssel dieses Geräts in authorized_keys?</source><translation>Anmeldung abgelehnt (Key/Passwort passt nicht). Beim TPM-Key: Steht der öffentliche Schlüssel dieses Geräts in authorized_keys?</translation></message>
<message><source>Kein Weg zum Host. Liegt er im lokalen Netz, blockiert macOS vermutlich den Zugriff: Systemeinstellungen → Datenschutz &amp; Sicherheit → Lokales Netzwerk → Quillmoor einschalten.</source><translation>Kein Weg zum Host. Netzwerk, VPN und Firewall prüfen.</translation></message>
<message><source>Eintrag im Schlüsselbund nicht gefunden. Kommt er per iCloud-Schlüsselbund von einem anderen Gerät, kann das etwas dauern.</source><translation>Eintrag im Schlüsselbund nicht gefunden. Von einem anderen Gerät kommt er nur mit dem verschlüsselten Export.</translation></message>
<message><source>aus Login-Schlüsselbund: %1, in iCloud-Schlüsselbund: %2, Fehler: %3</source><translation>aus Login-Schlüsselbund: %1, als synchronisierbar markiert: %2, Fehler: %3</translation></message>
<message><source>Quillmoor Geräteschlüssel (Secure Enclave)</source><translation>Quillmoor Geräteschlüssel (TPM)</translation></message>
<message><source>Secure-Enclave-Key konnte nicht angelegt werden: %1</source><translation>TPM-Key konnte nicht angelegt werden: %1</translation></message>
<message><source>Dieses Gerät hat keine Secure Enclave (z. B. Simulator oder älterer Mac).</source><translation>Dieses Gerät hat kein TPM 2.0 (z. B. virtuelle Maschine oder älterer Rechner).</translation></message>
<message><source>Auf diesem Gerät gibt es noch keinen Secure-Enclave-Key. Anlegen unter Keys → Geräteschlüssel.</source><translation>Auf diesem Gerät gibt es noch keinen TPM-Key. Anlegen unter Keys → Geräteschlüssel.</translation></message>
<message><source>Dieser Mac</source><translation>Dieser Rechner</translation></message>
<message><source>Neuer SFTP-Tab: links dieser Mac, rechts ein Host</source><translation>Neuer SFTP-Tab: links dieser Rechner, rechts ein Host</translation></message>
<message><source>Finder</source><translation>Dateimanager</translation></message>
<message><source>Im Finder zeigen</source><translation>Im Dateimanager zeigen</translation></message>
<message><source>Ordner lassen sich nicht direkt in den Finder ziehen.</source><translation>Ordner lassen sich nicht direkt in den Dateimanager ziehen.</translation></message>
<message><source>Aktualisieren (⌘R)</source><translation>Aktualisieren ({FilesRefresh})</translation></message>
<message><source>Alles auswählen (⌘A)</source><translation>Alles auswählen ({FilesSelectAll})</translation></message>
<message><source>Übergeordneter Ordner (⌫)</source><translation>Übergeordneter Ordner (Rücktaste)</translation></message>
<message><source>Tab schließen (⇧⌘W)</source><translation>Tab schließen ({CloseTab})</translation></message>
<message><source>Neu verbinden (⌘R)</source><translation>Neu verbinden ({Reconnect})</translation></message>
<message><source>Für diesen Host haben verschiedene Geräte verschiedene Schlüssel bestätigt (über iCloud zusammengekommen). Einer davon kann von einem Angreifer stammen. Quillmoor verbindet nicht, bis das geklärt ist.</source><translation>Für diesen Host haben verschiedene Geräte verschiedene Schlüssel bestätigt (über den Cloud-Ordner zusammengekommen). Einer davon kann von einem Angreifer stammen. Quillmoor verbindet nicht, bis das geklärt ist.</translation></message>
<message><source>Dieses Gerät hat keine Secure Enclave. Wähle Key oder Passwort.</source><translation>Dieses Gerät hat kein TPM 2.0. Wähle Key oder Passwort.</translation></message>
<message><source>Auf diesem Gerät gibt es noch keinen Secure-Enclave-Key.</source><translation>Auf diesem Gerät gibt es noch keinen TPM-Key.</translation></message>
<message><source>Ein Key, der die Secure Enclave dieses Geräts nie verlässt. Den öffentlichen Teil trägst du auf dem Server ein.</source><translation>Ein Key, der das TPM dieses Geräts nie verlässt. Den öffentlichen Teil trägst du auf dem Server ein.</translation></message>
<message><source>Geräteschlüssel (Secure Enclave)</source><translation>Geräteschlüssel (TPM)</translation></message>
<message><source>%1 · nur ältere Server (ssh-rsa/SHA-1)</source><translation>%1</translation></message>
<message><source>Secure-Enclave-Key</source><translation>TPM-Key</translation></message>
<message><source>Shell auf diesem Mac</source><translation>Shell auf diesem Rechner</translation></message>
<message><source>Der Geräteschlüssel (Secure Enclave) ist nie dabei.</source><translation>Der Geräteschlüssel (TPM) ist nie dabei.</translation></message>
<message><source>Eine .korvalune-Datei ist mit einem Passwort verschlüsselt und bringt Hosts, Known Hosts und Einstellungen auf ein Gerät ohne iCloud. Beim Import wird zusammengeführt, nichts gelöscht.</source><translation>Eine .korvalune-Datei ist mit einem Passwort verschlüsselt und bringt Hosts, Known Hosts und Einstellungen auf ein anderes Gerät. Beim Import wird zusammengeführt, nichts gelöscht.</translation></message>
<message><source>⌘+ und ⌘− ändern die Größe pro Host und haben Vorrang vor diesem Wert, ⌘0 setzt zurück.</source><translation>{FontLarger} und {FontSmaller} ändern die Größe pro Host und haben Vorrang vor diesem Wert, {FontReset} setzt zurück.</translation></message>
<message><source>Auf diesem Gerät ist kein Code eingerichtet. Richte ihn in den Systemeinstellungen ein, dann lässt sich Quillmoor entsperren.</source><translation>Dein Konto hat kein Passwort, das sich prüfen ließe. Richte eines ein (passwd), dann lässt sich Quillmoor entsperren.</translation></message>
<message><source>Synchronisation (iCloud)</source><translation>Synchronisation (Cloud-Ordner)</translation></message>
<message><source>iCloud: Einstellungen abgleichen, eigene Änderungen hochladen, Listen neu laden (⌥⌘S)</source><translation>Cloud-Ordner: Einstellungen abgleichen, eigene Änderungen hochladen, Listen neu laden ({SyncNow})</translation></message>
</context>
</TS>
