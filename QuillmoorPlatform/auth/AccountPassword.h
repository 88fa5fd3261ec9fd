#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/Secret.h"

#include <QString>

namespace qm {

/// The account's password could not be checked at all.
class AccountCheckError : public Error {
public:
    using Error::Error;
};

/// Proves that the person at the keyboard owns this account: its password, checked through PAM, and the account's
/// own state (locked or expired accounts are refused too). It blocks, for seconds after a wrong password, so call it
/// from a worker.
class AccountPassword {
public:
    enum class Result {
        Accepted,
        /// The password is wrong.
        Refused,
        /// The account has no password that PAM could check.
        NotSetUp,
    };

    struct Options {
        /// The file in the PAM configuration folder.
        QString service = QStringLiteral("quillmoor");
        /// Empty for the system's own configuration.
        QString configFolder;
    };

    AccountPassword() = delete;

    /// Checks the password of the account that this process runs as.
    static Result check(const Secret& password, const Options& options);
    static Result check(const Secret& password) { return check(password, Options()); }
};

} // namespace qm
