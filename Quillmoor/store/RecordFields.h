#pragma once

#include "Quillmoor/store/Records.h"

namespace qm {

/// The stored form of a record type: its name, and `each`, which calls `visit(name, field)` for every field of a
/// record, the id first. The names are a file format.
template <typename Record>
struct RecordFields;

template <>
struct RecordFields<Host> {
    static constexpr const char* name = "Host";

    static void each(auto& host, auto&& visit)
    {
        visit("id", host.id);
        visit("name", host.name);
        visit("address", host.address);
        visit("port", host.port);
        visit("user", host.user);
        visit("authMethodRaw", host.authMethodRaw);
        visit("keyID", host.keyID);
        visit("groupID", host.groupID);
        visit("tagIDs", host.tagIDs);
        visit("colorHex", host.colorHex);
        visit("tmuxModeRaw", host.tmuxModeRaw);
        visit("startCommand", host.startCommand);
        visit("legacyAlgorithms", host.legacyAlgorithms);
        visit("detectedOSRaw", host.detectedOSRaw);
        visit("fontSize", host.fontSize);
        visit("themeName", host.themeName);
        visit("sortIndex", host.sortIndex);
        visit("createdAt", host.createdAt);
        visit("updatedAt", host.updatedAt);
        visit("lastConnectedAt", host.lastConnectedAt);
    }
};

template <>
struct RecordFields<HostGroup> {
    static constexpr const char* name = "HostGroup";

    static void each(auto& group, auto&& visit)
    {
        visit("id", group.id);
        visit("name", group.name);
        visit("defaultUser", group.defaultUser);
        visit("keyID", group.keyID);
        visit("tmuxDefault", group.tmuxDefault);
        visit("sortIndex", group.sortIndex);
        visit("createdAt", group.createdAt);
    }
};

template <>
struct RecordFields<Tag> {
    static constexpr const char* name = "Tag";

    static void each(auto& tag, auto&& visit)
    {
        visit("id", tag.id);
        visit("name", tag.name);
    }
};

template <>
struct RecordFields<SSHKeyRef> {
    static constexpr const char* name = "SSHKeyRef";

    static void each(auto& key, auto&& visit)
    {
        visit("id", key.id);
        visit("name", key.name);
        visit("kindRaw", key.kindRaw);
        visit("publicKeyOpenSSH", key.publicKeyOpenSSH);
        visit("fingerprint", key.fingerprint);
        visit("hasPassphrase", key.hasPassphrase);
        visit("createdAt", key.createdAt);
    }
};

template <>
struct RecordFields<KnownHost> {
    static constexpr const char* name = "KnownHost";

    static void each(auto& known, auto&& visit)
    {
        visit("id", known.id);
        visit("hostPattern", known.hostPattern);
        visit("keyType", known.keyType);
        visit("publicKey", known.publicKey);
        visit("fingerprint", known.fingerprint);
        visit("source", known.source);
        visit("addedAt", known.addedAt);
        visit("deviceName", known.deviceName);
    }
};

} // namespace qm
