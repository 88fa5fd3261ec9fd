#pragma once

#include <QString>

#include <memory>

namespace qm {

class ModelContainer;

/// How the store was opened, decided once by makeContainer().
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

    /// Unavailable until makeContainer() has run. Any thread may ask.
    static const CloudMode& current();
};

/// Opens the store in the folder and decides whether it is mirrored. Throws StoreError.
std::unique_ptr<ModelContainer> makeContainer(const QString& folder);

} // namespace qm
