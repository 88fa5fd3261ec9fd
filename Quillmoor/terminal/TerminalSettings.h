#pragma once

#include "QuillmoorSSH/highlight/HighlightScanner.h"

#include <QString>

/// The preferences of terminal tabs: their keys, and their values with defaults and limits applied.
namespace qm::TerminalSettings {

inline constexpr const char* themeKey = "terminal.theme";
inline constexpr const char* fontSizeKey = "terminal.fontSize";
inline constexpr const char* localFontSizeKey = "local.fontSize";
inline constexpr const char* opacityKey = "window.opacity";
inline constexpr const char* highlightKey = "highlight.enabled";
inline constexpr const char* highlightIpKey = "highlight.ip";
inline constexpr const char* highlightStatusKey = "highlight.status";
inline constexpr const char* highlightPathsKey = "highlight.paths";
inline constexpr const char* highlightNumbersKey = "highlight.numbers";
inline constexpr const char* autoReconnectKey = "connection.autoReconnect";
inline constexpr const char* autoCloseEndedKey = "connection.autoCloseEnded";

inline constexpr double defaultFontSize = 13;
double clampedFontSize(double size);

/// Always the name of a built-in theme.
QString themeName();
double fontSize();
/// 0 when the local shell follows fontSize().
double localFontSize();
/// From 0.4 to 1; what is nearly opaque counts as 1.
double windowOpacity();
bool highlightEnabled();
HighlightRules highlightRules();
bool autoReconnect();
bool autoCloseEnded();

/// Whether open terminals look different once this key has changed.
bool affectsAppearance(const QString& key);

} // namespace qm::TerminalSettings
