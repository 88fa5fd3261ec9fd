#pragma once

#include "QuillmoorPlatform/Preferences.h"

#include <QObject>

namespace qm {

class CloudSettingsStore;

/// Mirrors the synced preferences between this device and the cloud store while `sync.settings` is on.
///
/// When mirroring begins the cloud wins, and only what it lacks goes up. Afterwards a local change goes up a second
/// later, a change from the cloud comes down at once, and each activation uploads first and then takes in the rest.
/// Nothing is ever deleted on either side.
class SettingsSync : public QObject {
    Q_OBJECT

public:
    /// With the standard preferences and the data folder's store, idle without sync or in an isolated run.
    static SettingsSync& shared();

    SettingsSync(Preferences& defaults, CloudSettingsStore& cloud, bool isPermitted, QObject* parent = nullptr);

    /// Observes both sides and makes the first exchange. Only the first call does anything.
    void start();
    /// A full exchange, as at an activation of the application.
    void syncNow();

    /// The keys that are mirrored: those that exports carry too, except the app lock's switch, which stays with the
    /// device.
    static QStringList syncedKeys();

    /// Texts by content, numbers by value, and a flag equals the number of its value.
    static bool valuesEqual(const std::optional<Preferences::Value>& one,
                            const std::optional<Preferences::Value>& other);

private:
    bool isOn() const;
    void initialExchange();
    void pull(const QStringList& keys);
    void push();
    void defaultsChanged();

    Preferences& m_defaults;
    CloudSettingsStore& m_cloud;
    bool m_isPermitted;
    bool m_started = false;
    bool m_applying = false;
    bool m_wasEnabled = false;
    bool m_pushScheduled = false;
};

} // namespace qm
