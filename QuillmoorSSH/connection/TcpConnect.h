#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"

#include <QString>

namespace qm {

class ConnectDeadline;

/// A non-blocking socket to the first of the host's addresses that answers. Throws ConnectFailure.
UniqueFd connectTcp(const QString& host, qint64 port, const ConnectDeadline& deadline);

} // namespace qm
