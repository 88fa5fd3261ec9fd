#pragma once

#include "Quillmoor/settings/Setting.h"

#include <array>

/// Every preference of the application with its default and range: `settings::autoReconnect.get()`.
namespace qm::settings {

inline constexpr TextSetting terminalTheme{{"terminal.theme"}, "Quill Nacht"};
inline constexpr FontSizeSetting terminalFontSize{{{"terminal.fontSize"}, 13, 8, 32}};
/// The local shell's own size. Read it with stored(): without one it follows terminalFontSize.
inline constexpr FontSizeSetting localFontSize{
    {{"local.fontSize"}, terminalFontSize.fallback, terminalFontSize.minimum, terminalFontSize.maximum}};
/// Only carried along for other devices.
inline constexpr Setting keyboardBarKeys{"keyboard.barKeys"};

inline constexpr FlagSetting highlightEnabled{{"highlight.enabled"}, true};
inline constexpr FlagSetting highlightIP{{"highlight.ip"}, true};
inline constexpr FlagSetting highlightStatus{{"highlight.status"}, true};
inline constexpr FlagSetting highlightPaths{{"highlight.paths"}, true};
inline constexpr FlagSetting highlightNumbers{{"highlight.numbers"}, true};

inline constexpr FlagSetting autoReconnect{{"connection.autoReconnect"}, true};
inline constexpr FlagSetting autoCloseEnded{{"connection.autoCloseEnded"}, false};

inline constexpr FlagSetting appLock{{"security.appLock"}, true};
inline constexpr NumberSetting windowOpacity{{"window.opacity"}, 1.0, 0.4, 1.0};

inline constexpr FlagSetting filesShowHidden{{"files.showHidden"}, true};
inline constexpr FontSizeSetting filesFontSize{{{"files.fontSize"}, 13, 9, 24}};

inline constexpr FlagSetting syncSettings{{"sync.settings"}, true};
inline constexpr FlagSetting syncData{{"sync.data"}, true};
/// The seconds of a Date; absent before the first sync.
inline constexpr Setting syncLastSuccess{"sync.lastSuccess"};

/// The keys that travel to other devices in exports, and all but the app lock's switch by sync.
inline constexpr std::array syncedKeys{
    terminalTheme.key,   terminalFontSize.key, keyboardBarKeys.key,  highlightEnabled.key, highlightIP.key,
    highlightStatus.key, highlightPaths.key,   highlightNumbers.key, autoReconnect.key,    autoCloseEnded.key,
    appLock.key,         windowOpacity.key,    filesShowHidden.key,  filesFontSize.key,
};

} // namespace qm::settings
