#include "Quillmoor/ui/Fonts.h"

namespace qm {

namespace {

QFont makeFont(const QString& family, QFont::StyleHint fallback, int size, QFont::Weight weight)
{
    QFont font(family);
    font.setStyleHint(fallback);
    font.setPixelSize(size);
    font.setWeight(weight);
    // Full hinting rounds every advance, which spaces small text unevenly.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

} // namespace

QFont uiFont(int size, QFont::Weight weight)
{
    return makeFont("Inter", QFont::SansSerif, size, weight);
}

QFont monoFont(int size, QFont::Weight weight)
{
    QFont font = makeFont("JetBrains Mono", QFont::Monospace, size, weight);
    // Without shaping there are no ligatures: "==" at the end of a key must look like two characters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace qm
