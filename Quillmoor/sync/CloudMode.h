#pragma once

#include <QString>

namespace qm {

/// Whether this process mirrors its store through the cloud folder. main settles it once, before the application
/// starts any thread; it is read-only from then on, so any thread may ask.
struct CloudMode {
    enum class Kind {
        /// No sync in this build, or an isolated run.
        unavailable,
        /// Switched off by `sync.settings` or `sync.data`.
        off,
        /// Mirrored through the cloud folder.
        active,
        /// The mirror could not be set up; the store is local.
        failed,
    };

    Kind kind = Kind::unavailable;
    /// Why it failed.
    QString failure;

    /// The mode for the store in the data folder, from the build, the run and the preferences. Makes the device's id
    /// if sync is on and there is none yet.
    static CloudMode decide(const QString& folder);
    /// Makes the mode this process's. Once, before any other thread starts and before anything asks.
    static void settle(CloudMode mode);
    /// The settled mode; unavailable in a process that settles none.
    static const CloudMode& current();
};

} // namespace qm
