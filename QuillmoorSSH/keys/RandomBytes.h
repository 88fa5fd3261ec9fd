#pragma once

#include <QByteArray>

namespace qm {

/// Bytes from the system's cryptographic random source.
QByteArray randomBytes(qsizetype count);

} // namespace qm
