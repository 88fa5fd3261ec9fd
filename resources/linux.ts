<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
<name>Quillmoor</name>
<message><source>Anmeldung abgelehnt (Key/Passwort passt nicht). Beim Secure-Enclave-Key: Steht der öffentliche Schlüssel dieses Geräts in authorized_keys?</source><translation>Anmeldung abgelehnt (Key/Passwort passt nicht). Beim TPM-Key: Steht der öffentliche Schlüssel dieses Geräts in authorized_keys?</translation></message>
<message><source>Kein Weg zum Host. Liegt er im lokalen Netz, blockiert macOS vermutlich den Zugriff: Systemeinstellungen → Datenschutz &amp; Sicherheit → Lokales Netzwerk → Quillmoor einschalten.</source><translation>Kein Weg zum Host. Netzwerk, VPN und Firewall prüfen.</translation></message>
</context>
</TS>
