#pragma once

#include <QFont>

namespace qm {

/// The type sizes, in logical pixels.
namespace FontSize {

inline constexpr int largeTitle = 26;
inline constexpr int title = 22;
inline constexpr int title2 = 17;
inline constexpr int title3 = 15;
inline constexpr int body = 13;
inline constexpr int callout = 12;
inline constexpr int caption = 11;
inline constexpr int caption2 = 10;

} // namespace FontSize

/// The interface's typeface.
QFont uiFont(int size = FontSize::body, QFont::Weight weight = QFont::Normal);

/// The typeface of fingerprints, commands and file contents.
QFont monoFont(int size = FontSize::body, QFont::Weight weight = QFont::Normal);

} // namespace qm
