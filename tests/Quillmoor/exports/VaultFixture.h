/*
 * Gives the vault tests a filled store together with the matching key and password in the keyring.
 * The constructor builds the records in the order in which they refer to each other: the key
 * first, then the group that names it, then the host that names the group. Tests compare against
 * the members, which keep the values as they were added.
 */
#pragma once

#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/settings/Settings.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/Quillmoor/keys/SecretTool.h"
#include "tests/Quillmoor/store/StoreFixture.h"

namespace qm::test {

/// A store with one record of each kind: the host "nas" has a password and inherits user and key from its group.
class VaultFixture : public StoreFixture {
protected:
    VaultFixture()
    {
        // The keyring and the settings are not part of the store, so what an earlier test left
        // there has to go first.
        forgetSecretsAndSettings();
        const auto [material, info] = KeyMaterial::generateEd25519({});
        key = KeyService::importKey(material, info, "Arbeit", context);

        group.defaultUser = "root";
        group.keyID = key.id;
        group.tmuxDefault = true;
        group.sortIndex = 2;
        add(group);

        host.groupID = group.id;
        host.tagIDs = {add(Tag("prod")).id};
        host.colorHex = "#336699";
        host.tmuxModeRaw = "off";
        host.startCommand = "uptime";
        host.legacyAlgorithms = true;
        host.detectedOSRaw = "debian";
        host.fontSize = 14.5;
        host.themeName = "Hell";
        host.sortIndex = 3;
        host.lastConnectedAt = Date{812'345'678.123'456'7};
        add(host);
        KeyStore::savePassword(Secret("größer"), host.id, host.name);

        knownHost.deviceName = "Anderer Rechner";
        add(knownHost);
    }

    // Tests also call this halfway through, to turn the profile into one that has the records but
    // neither secrets nor changed settings.
    static void forgetSecretsAndSettings()
    {
        clearKeyring();
        for (const char* name : settings::syncedKeys)
            Setting{name}.remove();
    }

    SSHKeyRef key;
    HostGroup group{"Heim"};
    Host host{"nas", "nas.lan", 2222, ""};
    KnownHost knownHost{"[nas.lan]:2222", "ssh-rsa", "ssh-rsa AAAA", "SHA256:x", "tofu"};
};

} // namespace qm::test
