#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace qm {

class ModelContainer;

/// The facts about this run that decide where its data lives. Any thread may ask for them.
namespace AppStore {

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
};

/// Whether this build has sync at all.
bool cloudEnabled();

/// The arguments, from the kernel, so that they are known before the application object exists.
QStringList commandLine();

/// True in test and maintenance runs, which must neither sync nor touch synchronised secrets.
bool isolatedRun();
/// The rule behind isolatedRun(), for the given command line and the present environment.
bool detectIsolatedRun(const QStringList& arguments);
/// True while QM_UITEST=1: a test drives the windows from outside.
bool isUITest();

/// A preference flag that counts as true unless it holds false.
bool defaultsBool(const char* key);

/// This computer's name.
QString deviceName();

/// Opens the store in the folder and decides whether it is mirrored. Throws StoreError.
std::unique_ptr<ModelContainer> makeContainer(const QString& folder);
/// Unavailable until makeContainer() has run.
const CloudMode& cloudMode();

/// With `--init-cloudkit-schema`, tests a local store, writes the report and ends the process. It needs neither an
/// application object nor a display.
void runSchemaModeIfRequested();

} // namespace AppStore

} // namespace qm
