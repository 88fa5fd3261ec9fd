#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace qm {

/// The colours of the application. It is always dark.
namespace Palette {

inline constexpr QColor background{0x15, 0x19, 0x26};
inline constexpr QColor sidebar{0x1B, 0x20, 0x30};
inline constexpr QColor bar{0x10, 0x13, 0x1D};
inline constexpr QColor card{0x20, 0x26, 0x3A};
inline constexpr QColor cardHover{0x28, 0x30, 0x49};
inline constexpr QColor border{255, 255, 255, 18};
inline constexpr QColor accent{0x4C, 0x7D, 0xFF};
inline constexpr QColor muted{0x8A, 0x93, 0xAB};

inline constexpr QColor text{0xE8, 0xEB, 0xF4};
inline constexpr QColor secondary{0x9B, 0xA3, 0xB9};
/// Placeholders and disabled text.
inline constexpr QColor tertiary{0x66, 0x6E, 0x87};
/// The inside of text fields and framed lists.
inline constexpr QColor field{0x14, 0x18, 0x25};
/// Menus, tooltips and whatever else floats above a window.
inline constexpr QColor popup{0x25, 0x2C, 0x42};

inline constexpr QColor white{255, 255, 255};
inline constexpr QColor black{0, 0, 0};
inline constexpr QColor grey{0x8E, 0x93, 0xA0};
inline constexpr QColor red{0xFF, 0x63, 0x69};
inline constexpr QColor orange{0xFF, 0xA5, 0x3D};
inline constexpr QColor yellow{0xFF, 0xD1, 0x4A};
inline constexpr QColor green{0x3D, 0xD6, 0x8C};
inline constexpr QColor cyan{0x5A, 0xD2, 0xF4};
inline constexpr QColor blue{0x5A, 0x9C, 0xF8};
inline constexpr QColor purple{0xBF, 0x82, 0xF5};

} // namespace Palette

/// The colour with its opacity multiplied by a factor from 0 to 1.
QColor withOpacity(QColor color, double opacity);

/// Reads six hexadecimal digits, with or without "#" before and blanks around them.
std::optional<QColor> parseHexColor(const QString& text);

/// As parseHexColor, with mid grey for a text that is no colour.
QColor hexColorOrGrey(const QString& text);

} // namespace qm
