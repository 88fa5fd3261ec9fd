#pragma once

#include "Quillmoor/selftest/SelfTest.h"
#include "QuillmoorSSH/vault/VaultPayload.h"

/// The sections of the run's look at export and import, which calls the services without the sheets.
namespace qm::selftest {

/// The six lower-case letters that open no file of the run.
inline constexpr auto wrongPassphrase = "falsch";

/// What the first section hands to the others.
struct VaultPhase {
    Host keyHost;
    /// The key with which "Key-Host" logs in, by way of its group.
    SSHKeyRef key;
    VaultPayload exported;
    /// `exported` after the way through an encrypted file.
    VaultPayload decrypted;
};

/// Each records its failures as checks and leaves nothing behind in the results folder.
QCoro::Task<> checkImportIntoEmptyStore(SelfTest& test, VaultPhase phase);
QCoro::Task<> checkOpenSSHExport(SelfTest& test, VaultPhase phase);
QCoro::Task<> checkDeviceKey(SelfTest& test);

} // namespace qm::selftest
