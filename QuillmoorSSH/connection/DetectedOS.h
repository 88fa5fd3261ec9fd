#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A macro in the GNU dialects of C++, and for moc.
#undef linux

namespace qm {

/// The family of a server's operating system.
enum class DetectedOS {
    unknown,
    debian,
    ubuntu,
    raspbian,
    alpine,
    fedora,
    rhel,
    arch,
    linux,
    proxmox,
    synology,
    macos,
    freebsd,
};

/// The text that is stored on a host: the name of the case, and empty for unknown.
QString rawValue(DetectedOS system);
std::optional<DetectedOS> detectedOSFromRaw(const QString& raw);

namespace SystemProbe {

/// The command that asks a server what it is.
QByteArray command();
/// Reads what that command printed.
DetectedOS recognize(const QByteArray& answer);

} // namespace SystemProbe

} // namespace qm
