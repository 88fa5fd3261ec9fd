#include "Quillmoor/terminal/TerminalSettings.h"

#include "Quillmoor/terminal/TerminalTheme.h"
#include "QuillmoorPlatform/Preferences.h"

#include <algorithm>

namespace qm::TerminalSettings {
namespace {

bool flag(const char* key, bool fallback)
{
    return Preferences::standard().flag(key).value_or(fallback);
}

double storedFontSize(const char* key, double fallback)
{
    const double size = Preferences::standard().number(key).value_or(0);
    return size > 0 ? clampedFontSize(size) : fallback;
}

} // namespace

double clampedFontSize(double size)
{
    return std::clamp(size, 8.0, 32.0);
}

QString themeName()
{
    return TerminalTheme::named(Preferences::standard().text(themeKey).value_or(QString())).name;
}

double fontSize()
{
    return storedFontSize(fontSizeKey, defaultFontSize);
}

double localFontSize()
{
    return storedFontSize(localFontSizeKey, 0);
}

double windowOpacity()
{
    const double opacity = Preferences::standard().number(opacityKey).value_or(1);
    return opacity >= 0.999 ? 1 : std::max(opacity, 0.4);
}

bool highlightEnabled()
{
    return flag(highlightKey, true);
}

HighlightRules highlightRules()
{
    return {.ip = flag(highlightIpKey, true),
            .status = flag(highlightStatusKey, true),
            .paths = flag(highlightPathsKey, true),
            .numbers = flag(highlightNumbersKey, true)};
}

bool autoReconnect()
{
    return flag(autoReconnectKey, true);
}

bool autoCloseEnded()
{
    return flag(autoCloseEndedKey, false);
}

bool affectsAppearance(const QString& key)
{
    return key == themeKey || key == fontSizeKey || key == opacityKey || key.startsWith("highlight.");
}

} // namespace qm::TerminalSettings
