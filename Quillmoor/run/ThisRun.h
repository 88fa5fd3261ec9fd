#pragma once

#include <QString>
#include <QStringList>

namespace qm {

/// The facts about this run that decide where its data lives and what it may touch. Those of the command line are
/// decided at their first question and then stay; any thread may ask for them.
namespace ThisRun {

/// The switch that runs the schema check instead of the application.
inline constexpr auto schemaSwitch = "--init-cloudkit-schema";
/// The switch, followed by a configuration, that runs the self-test on a scratch store.
inline constexpr auto selfTestSwitch = "--selftest";

/// Whether this build has sync at all.
bool cloudEnabled();

/// The arguments, from the kernel, so that they are known before the application object exists.
QStringList commandLine();

/// True when the application runs its self-test.
bool isSelfTest();
/// True in test and maintenance runs, which must neither sync nor touch synchronised secrets.
bool isolatedRun();
/// The rule behind isolatedRun(), for the given command line and the present environment.
bool detectIsolatedRun(const QStringList& arguments);
/// True while QM_UITEST=1: a test drives the windows from outside.
bool isUITest();

/// This computer's name.
QString deviceName();

} // namespace ThisRun

} // namespace qm
