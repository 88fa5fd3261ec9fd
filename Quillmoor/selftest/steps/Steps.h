#pragma once

#include "Quillmoor/selftest/SelfTest.h"

/// The groups of steps, in the order of a run. Each leaves no sheet open and the preferences as it found them.
namespace qm::selftest {

QCoro::Task<> runTitleBarSteps(SelfTest& test);
/// Sets SelfTest::testKeyID.
QCoro::Task<> runImportTest(SelfTest& test);
bool isTestKeyReadable(const SelfTest& test);
/// "Key-Host" in "Test-Gruppe", "Passwort-Host" and "Toter-Host".
QCoro::Task<> createTestRecords(SelfTest& test);
QCoro::Task<> checkInheritance(SelfTest& test);
QCoro::Task<> runHomeSteps(SelfTest& test);
QCoro::Task<> runLocalTerminalSteps(SelfTest& test);
/// Sets SelfTest::keyHostTabID. That tab stays open until closeKeyHostTab().
QCoro::Task<> openKeyHostTab(SelfTest& test);
QCoro::Task<> runSSHTerminalSteps(SelfTest& test);
QCoro::Task<> runFontSteps(SelfTest& test);
QCoro::Task<> runSecondTabSteps(SelfTest& test);
/// Adds the host "Lokal", if the configuration has one.
QCoro::Task<> runPlainShellSteps(SelfTest& test);
/// Afterwards the key of "Key-Host" is no longer trusted.
QCoro::Task<> runHostKeyLockSteps(SelfTest& test);
QCoro::Task<> runPasswordSteps(SelfTest& test);
QCoro::Task<> runUnreachableSteps(SelfTest& test);
/// Leaves "Zulu" and "Alpha" in the test group.
QCoro::Task<> runHostListSteps(SelfTest& test);
/// Removes "Zulu" and "Alpha" again.
QCoro::Task<> runLookSteps(SelfTest& test);
QCoro::Task<> runSyncTests(SelfTest& test);
/// The last of the sync tests. The record repeats the trusted key of "Key-Host", as an import.
QCoro::Task<> checkDuplicateMerge(SelfTest& test, KnownHost knownHostCopy);
QCoro::Task<> runTabMenuSteps(SelfTest& test);
/// A host deleted by another device, and the sidebar's sync button that lets the list notice.
QCoro::Task<> runRemoteDeletionSteps(SelfTest& test);
/// In a file tab of its own, between the disk and the server of "Key-Host".
QCoro::Task<> runFileManagerTests(SelfTest& test);
/// Export, import and the device key, through the services alone.
QCoro::Task<> runVaultPhase(SelfTest& test);
QCoro::Task<> closeKeyHostTab(SelfTest& test);

} // namespace qm::selftest
