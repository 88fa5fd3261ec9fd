#pragma once

#include "Quillmoor/sync/ChangeStamp.h"
#include "Quillmoor/sync/CloudFolder.h"
#include "QuillmoorPlatform/Preferences.h"

#include <QMap>
#include <QObject>

namespace qm {

/// The key-value store through which the synced preferences travel: a cache in the data folder, copied to this
/// device's file in the cloud folder.
///
/// What the other devices wrote enters the cache only in synchronize(), and changedExternally() names it before
/// anything else can read the cache. A cache that had taken in a value silently would let the next upload of this
/// device's older value undo the other's change.
class CloudSettingsStore : public QObject {
    Q_OBJECT

public:
    /// Only these keys are kept, from the cache and from the other devices.
    CloudSettingsStore(const QString& dataFolder, QStringList keys, QObject* parent = nullptr);

    std::optional<Preferences::Value> value(const QString& key) const;
    /// Writing is best effort: a value that cannot be stored now goes out with the next one.
    void setValue(const QString& key, const Preferences::Value& value);

    /// Takes in the later values of the other devices.
    void synchronize();

signals:
    void changedExternally(const QStringList& keys);

private:
    struct Entry {
        Json value;
        ChangeStamp stamp;
    };

    QByteArray serialized() const;
    void save() const;

    CloudFolder m_folder;
    QString m_cachePath;
    QStringList m_keys;
    QMap<QString, Entry> m_entries;
};

} // namespace qm
