#include "Quillmoor/ui/Palette.h"

#include "QuillmoorPlatform/base/Text.h"

#include <QRegularExpression>

namespace qm {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return color;
}

std::optional<QColor> parseHexColor(const QString& text)
{
    // Stored colours have always been read as a number, which may begin with a plus sign.
    static const QRegularExpression form(R"(\A#?([+0-9a-fA-F][0-9a-fA-F]{5})\z)");
    const auto match = form.match(trimmedBlanks(text));
    if (!match.hasMatch())
        return std::nullopt;
    return QColor(QRgb(match.captured(1).toUInt(nullptr, 16)));
}

QColor hexColorOrGrey(const QString& text)
{
    return parseHexColor(text).value_or(QColor(128, 128, 128));
}

} // namespace qm
