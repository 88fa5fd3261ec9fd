#pragma once

#include <QtGlobal>

namespace qm::test {

/// Keeps the rig's keyring locked for as long as it lives. Nobody answers the prompt for its password.
class LockedKeyring {
public:
    LockedKeyring();
    ~LockedKeyring();
    Q_DISABLE_COPY_MOVE(LockedKeyring)
};

} // namespace qm::test
