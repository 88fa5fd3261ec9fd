#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"

#include <QString>

namespace qm {

class ConnectDeadline;

/// Whether a port can be dialled at all; callers check it before they ask for a secret.
bool isPortNumber(qint64 port);

/// A non-blocking socket to the first of the host's addresses that answers. Throws ConnectFailure.
UniqueFd connectTcp(const QString& host, qint64 port, const ConnectDeadline& deadline);

} // namespace qm
