/*
 * Chooses a colour and a symbol for an operating system and paints them as a rounded square with a
 * white symbol. The host's own colour replaces only the fill; the symbol still follows the system.
 */
#include "Quillmoor/hostwidgets/OSIconView.h"

#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/Symbols.h"

#include <QRect>

namespace qm::OSIconView {

Style style(DetectedOS system)
{
    switch (system) {
    case DetectedOS::debian: return {0xD70A53, "swirl.circle.righthalf.filled"};
    case DetectedOS::ubuntu: return {0xE95420, "circle.hexagongrid.fill"};
    case DetectedOS::raspbian: return {0xC51A4A, "cpu"};
    case DetectedOS::alpine: return {0x0D597F, "mountain.2.fill"};
    case DetectedOS::fedora:
    case DetectedOS::rhel: return {0x294172, "hat.widebrim.fill"};
    case DetectedOS::arch: return {0x1793D1, "triangle.fill"};
    case DetectedOS::linux: return {0x3C4250, "terminal.fill"};
    case DetectedOS::proxmox: return {0xE57000, "square.stack.3d.up.fill"};
    case DetectedOS::synology: return {0x4A5560, "externaldrive.fill"};
    case DetectedOS::macos: return {0x7D7D7D, "apple.logo"};
    case DetectedOS::freebsd: return {0xAB2B28, "flame.fill"};
    // Named instead of a default label, so that a compiler can warn when a new system has no case
    // here.
    case DetectedOS::unknown: break;
    }
    return {0x3C4250, "server.rack"};
}

void paint(QPainter& painter, const QRect& square, DetectedOS system, const QString& colorHex)
{
    const auto [brandColor, symbol] = style(system);
    // Text that does not parse as a colour falls back to the system's.
    fillRounded(painter, square, 8, parseHexColor(colorHex).value_or(brandColor));
    // The symbol grows with the square: a side of 36 gives a size of 16.2.
    paintSymbol(painter, square, symbol, square.width() * 0.45, Palette::white);
}

} // namespace qm::OSIconView
