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

} // namespace qm::selftest
