#pragma once

#include "QuillmoorPlatform/base/Date.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"
#include "QuillmoorSSH/vault/VaultContent.h"

#include <QMap>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <variant>

// These records are a contract with other installations, which is why they stand apart from those of the store. They
// refer to each other by id. Their fields are those of RecordFieldList.h, and the members carry the same names as in
// the store so that one list serves both.

namespace qm {

struct VaultGroup {
    QUuid id;
    QString name;
    QString defaultUser;
    std::optional<QUuid> keyID;
    bool tmuxDefault = false;
    qint64 sortIndex = 0;
    Date createdAt;

    bool operator==(const VaultGroup&) const = default;
};

struct VaultTag {
    QUuid id;
    QString name;

    bool operator==(const VaultTag&) const = default;
};

struct VaultHost {
    QUuid id;
    QString name;
    QString address;
    qint64 port = 22;
    QString user;
    QString authMethodRaw;
    std::optional<QUuid> keyID;
    std::optional<QUuid> groupID;
    QList<QUuid> tagIDs;
    QString colorHex;
    QString tmuxModeRaw;
    QString startCommand;
    bool legacyAlgorithms = false;
    QString detectedOSRaw;
    double fontSize = 0;
    QString themeName;
    qint64 sortIndex = 0;
    Date createdAt;
    Date updatedAt;
    std::optional<Date> lastConnectedAt;

    bool operator==(const VaultHost&) const = default;
};

struct VaultKey {
    QUuid id;
    QString name;
    QString kindRaw;
    QString publicKeyOpenSSH;
    QString fingerprint;
    bool hasPassphrase = false;
    Date createdAt;
    /// Only when private keys are exported.
    std::optional<PrivateKeyMaterial> material;

    bool operator==(const VaultKey&) const = default;
};

struct VaultKnownHost {
    QUuid id;
    QString hostPattern;
    QString keyType;
    QString publicKey;
    QString fingerprint;
    QString source;
    Date addedAt;
    QString deviceName;

    bool operator==(const VaultKnownHost&) const = default;
};

/// The value of one preference.
using VaultSetting = std::variant<bool, qint64, double, QString, QStringList>;

/// The decrypted content of an export file.
struct VaultPayload {
    qint64 format = 1;
    Date exportedAt;
    QString device;
    /// What the user chose, whether or not it yielded any record.
    VaultContents contents;
    QList<VaultGroup> groups;
    QList<VaultTag> tags;
    QList<VaultHost> hosts;
    QList<VaultKey> keys;
    QList<VaultKnownHost> knownHosts;
    QMap<QString, VaultSetting> settings;
    /// By the id of their host.
    QMap<QUuid, Secret> passwords;

    /// Compact JSON with ascending keys.
    Secret encode() const;
    /// Throws JsonError unless every required field is there and has its type.
    static VaultPayload decode(QByteArrayView text);
    /// The same for a text in pieces, as json::parse() takes them.
    static VaultPayload decode(const std::function<QByteArrayView()>& next);

    bool operator==(const VaultPayload&) const = default;
};

/// The JSON form of a set of kinds, which the file's header shares.
nlohmann::json contentsToJson(const VaultContents& contents);
VaultContents contentsFromJson(const nlohmann::json& value);

} // namespace qm
