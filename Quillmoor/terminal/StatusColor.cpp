/*
 * Picks a colour for status lines by measuring contrast. It walks from the theme's bright black
 * towards the foreground and, if no step is readable, from the foreground towards white or black.
 */
#include "Quillmoor/terminal/StatusColor.h"

#include "QuillmoorTerminal/view/TerminalColors.h"

#include <cmath>

namespace qm {

namespace {

constexpr double readable = 4.5;

double relativeLuminance(const QColor& color)
{
    const auto linear = [](double component) {
        return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    // For 100 and 200 with a share of 0.25 this gives 125.
    const auto mix = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

/// The first step from `from` towards `to` that can be read against the background.
std::optional<QColor> firstReadable(const QColor& from, const QColor& to, const QColor& background)
{
    // Step 0 is the colour itself and step 40 the target, so both ends are tried, and each step
    // between moves 2.5 percent.
    constexpr int steps = 40;
    for (int step = 0; step <= steps; ++step) {
        const QColor color = mixed(from, to, double(step) / steps);
        if (contrastRatio(color, background) >= readable)
            return color;
    }
    return std::nullopt;
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor statusLineColor(const TerminalColors& colors)
{
    const QColor grey = colors.ansi[8];
    if (const auto towardsText = firstReadable(grey, colors.foreground, colors.background))
        return *towardsText;
    // Against any background, black or white reaches a contrast of more than 4.5.
    const bool isDark = relativeLuminance(colors.background) < 0.18;
    // At a luminance of 0.18 white reaches 1.05 / 0.23 = 4.57 and black 0.23 / 0.05 = 4.6, so the
    // limit leaves a readable target on either side.
    return firstReadable(colors.foreground, isDark ? Qt::white : Qt::black, colors.background).value_or(Qt::white);
}

} // namespace qm
