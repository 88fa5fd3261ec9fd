#pragma once

#include "QuillmoorPlatform/base/Date.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QUuid>

/// Describes hosts and keys as a folder for the ordinary ssh client.
namespace qm::OpenSSHExport {

/// The folder is meant to become ~/.ssh/quillmoor.
inline constexpr const char* folderName = "quillmoor";

/// A host with the settings that it really uses, after inheritance from its group.
struct HostEntry {
    QString name;
    QString address;
    qint64 port = 22;
    QString user;
    std::optional<QString> group;
    std::optional<QUuid> keyID;
    QString authMethod = "key";
    bool tmux = false;
    QString startCommand;
    bool legacyAlgorithms = false;
};

struct KeyEntry {
    QUuid id;
    QString name;
    QString publicKeyOpenSSH;
    QString fingerprint;
    std::optional<PrivateKeyMaterial> material;
};

struct Result {
    /// The text of each file, by its name.
    QMap<QString, QString> files;
    QSet<QString> privateKeyFiles;
};

/// The groups and logins that look like an administrator's, to warn about before they are handed on.
QStringList adminAccess(const QList<HostEntry>& hosts);

/// The file "config" and, given a passphrase, each key that is used and has material, encrypted under it, with its
/// ".pub". Slow with keys; throws KeyMaterialError when one does not open.
Result build(const QList<HostEntry>& hosts, const QList<KeyEntry>& keys, const std::optional<Secret>& passphrase,
             Date date, const QString& deviceName);

} // namespace qm::OpenSSHExport
