#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace qm {

class ModelContainer;

/// The facts about this run that decide where its data lives. Any thread may ask for them.
namespace AppStore {

/// Whether this build has sync at all.
bool cloudEnabled();

/// The arguments, from the kernel, so that they are known before the application object exists.
QStringList commandLine();

/// True in test and maintenance runs, which must neither sync nor touch synchronised secrets.
bool isolatedRun();
/// The rule behind isolatedRun(), for the given command line and the present environment.
bool detectIsolatedRun(const QStringList& arguments);

/// This computer's name.
QString deviceName();

/// Opens the store in the folder. Throws StoreError.
std::unique_ptr<ModelContainer> makeContainer(const QString& folder);

/// With `--init-cloudkit-schema`, tests a local store, writes the report and ends the process. It needs neither an
/// application object nor a display.
void runSchemaModeIfRequested();

} // namespace AppStore

} // namespace qm
