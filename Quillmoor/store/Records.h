#pragma once

#include "QuillmoorPlatform/base/Date.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

// The records are plain values that refer to each other by id. Changing a copy changes nothing in the store: that is
// what ModelContext::update is for. A stored field is named in RecordFieldList.h, which the store, the sync files, the
// export and the duplicate merge walk.

namespace qm {

enum class AuthMethod { key, password, secureEnclave };
inline constexpr std::array allAuthMethods{AuthMethod::key, AuthMethod::password, AuthMethod::secureEnclave};

/// A switch of a host that can be left to its group.
enum class InheritableToggle { inherit, on, off };
inline constexpr std::array allInheritableToggles{InheritableToggle::inherit, InheritableToggle::on,
                                                  InheritableToggle::off};

/// The text under which the value is stored.
QString rawValue(AuthMethod method);
QString rawValue(InheritableToggle toggle);
std::optional<AuthMethod> parseAuthMethod(const QString& raw);
std::optional<InheritableToggle> parseInheritableToggle(const QString& raw);

enum class RecordKind { host, group, tag, key, knownHost };

/// A saved server.
struct Host {
    static constexpr RecordKind kind = RecordKind::host;

    Host() = default;
    Host(QString name, QString address, qint64 port, QString user);

    QUuid id = QUuid::createUuid();
    QString name;
    QString address;
    /// As it was entered, imported or synchronised: check its range before use.
    qint64 port = 22;
    QString user;
    QString authMethodRaw = QStringLiteral("key");
    std::optional<QUuid> keyID;
    std::optional<QUuid> groupID;
    QList<QUuid> tagIDs;
    QString colorHex;
    QString tmuxModeRaw = QStringLiteral("inherit");
    QString startCommand;
    bool legacyAlgorithms = false;
    QString detectedOSRaw;
    /// 0 follows the global setting.
    double fontSize = 0;
    /// Empty follows the global setting.
    QString themeName;
    /// The place within its group, from 1; anything less is no place.
    qint64 sortIndex = 0;
    Date createdAt = Date::now();
    Date updatedAt = createdAt;
    std::optional<Date> lastConnectedAt;

    const QString& displayName() const { return name.isEmpty() ? address : name; }
    /// An unknown raw text counts as `key`.
    AuthMethod authMethod() const;
    /// An unknown raw text counts as `inherit`.
    InheritableToggle tmuxMode() const;

    bool operator==(const Host&) const = default;
};

/// A section of the host list, and the user, key and tmux setting that its hosts inherit.
struct HostGroup {
    static constexpr RecordKind kind = RecordKind::group;

    HostGroup() = default;
    explicit HostGroup(QString name) : name(std::move(name)) {}

    QUuid id = QUuid::createUuid();
    QString name;
    QString defaultUser;
    std::optional<QUuid> keyID;
    bool tmuxDefault = false;
    qint64 sortIndex = 0;
    Date createdAt = Date::now();

    bool operator==(const HostGroup&) const = default;
};

struct Tag {
    static constexpr RecordKind kind = RecordKind::tag;

    Tag() = default;
    explicit Tag(QString name) : name(std::move(name)) {}

    QUuid id = QUuid::createUuid();
    QString name;

    bool operator==(const Tag&) const = default;
};

/// The public description of a private key; the key itself is in the keyring under this record's id.
struct SSHKeyRef {
    static constexpr RecordKind kind = RecordKind::key;

    SSHKeyRef() = default;
    explicit SSHKeyRef(QString name) : name(std::move(name)) {}

    QUuid id = QUuid::createUuid();
    QString name;
    QString kindRaw = QStringLiteral("ed25519");
    QString publicKeyOpenSSH;
    QString fingerprint;
    bool hasPassphrase = false;
    Date createdAt = Date::now();

    bool operator==(const SSHKeyRef&) const = default;
};

/// A trusted server key.
struct KnownHost {
    static constexpr RecordKind kind = RecordKind::knownHost;

    KnownHost() = default;
    /// An entry that this device adds now.
    KnownHost(QString hostPattern, QString keyType, QString publicKey, QString fingerprint, QString source);

    QUuid id = QUuid::createUuid();
    QString hostPattern;
    QString keyType;
    QString publicKey;
    QString fingerprint;
    /// "tofu" when confirmed in a trust prompt, "import" when taken over from ~/.ssh.
    QString source;
    Date addedAt = Date::now();
    QString deviceName;

    bool operator==(const KnownHost&) const = default;
};

} // namespace qm

// Hundreds of thousands of hosts in one list grow it by moving each of them, which takes as long as a step of an
// import; nothing in a host refers to the place where it lies, so the list moves its memory whole instead.
Q_DECLARE_TYPEINFO(qm::Host, Q_RELOCATABLE_TYPE);
