/*
 * Turns characters into glyph numbers or small pictures for four faces at one pixel size, and
 * measures the cell they share. The constructor fills the faces and the metrics, on which the rest
 * builds. glyph() answers from tables and gives 0 for what is left to picture(), which takes cell
 * graphics from drawCellGraphic() and other text from drawText(), and caches the result.
 */
#include "QuillmoorTerminal/view/CellFont.h"

#include "QuillmoorTerminal/emulator/Style.h"
#include "QuillmoorTerminal/view/CellGraphics.h"

#include <QFontMetricsF>
#include <QPainter>

namespace qm {
namespace {

// The text must not be empty. At two cells U+1F600 counts as emoji and U+4E2D does not; at one
// cell only the selector U+FE0F makes either one.
bool isEmoji(const QString& text, int cells)
{
    const char32_t first = text.toUcs4().front();
    constexpr char32_t firstIdeographic = 0x2E80;
    constexpr QChar emojiSelector(0xFE0F);
    const bool isPictograph = first < firstIdeographic || (first >= 0x1F000 && first < 0x20000);
    return text.contains(emojiSelector) || (cells > 1 && isPictograph);
}

} // namespace

CellFont::CellFont(int pixelSize)
{
    QString latin;
    for (char16_t code = 0; code <= 0xFF; ++code)
        latin += code;
    // The position in m_faces is the variant itself, so the count may go up only after both style
    // bits have been read.
    for (int variant = 0; Face & face : m_faces) {
        face.font.setFamilies({"JetBrains Mono", "DejaVu Sans Mono", "monospace"});
        face.font.setStyleHint(QFont::Monospace);
        face.font.setPixelSize(pixelSize);
        face.font.setHintingPreference(QFont::PreferVerticalHinting);
        face.font.setBold(variant & Style::Bold);
        face.font.setItalic(variant++ & Style::Italic);
        face.raw = QRawFont::fromFont(face.font);
        face.latin = face.raw.glyphIndexesForString(latin);
    }
    const QFontMetricsF metrics(m_faces[0].font);
    m_baseline = qRound(metrics.ascent());
    m_cell = QSize(qRound(metrics.horizontalAdvance('M')), m_baseline + qRound(metrics.descent())).expandedTo({1, 1});
    m_stroke = std::max(qRound(pixelSize / 14.0), 1);
}

quint32 CellFont::glyph(char32_t code, int variant)
{
    Face& face = m_faces[variant];
    if (code < face.latin.size())
        return face.latin.at(code);
    if (isCellGraphic(code) || QChar::requiresSurrogates(code))
        return 0;
    auto known = face.others.constFind(code);
    // A missing glyph is stored as 0 too, so a face looks it up only once.
    if (known == face.others.cend())
        known = face.others.insert(code, face.raw.glyphIndexesForString(QChar(char16_t(code))).value(0));
    return *known;
}

QImage CellFont::picture(const Picture& key)
{
    if (const QImage* known = m_pictures.object(key))
        return *known;
    const char32_t first = key.text.front().unicode();
    const QImage image = isCellGraphic(first) ? drawCellGraphic(first, m_cell, m_stroke, key.color) : drawText(key);
    // The cache deletes at once a picture that costs more than its limit of 8 MiB, so the local
    // image is returned instead of the cached one.
    m_pictures.insert(key, new QImage(image), image.sizeInBytes());
    return image;
}

QImage CellFont::drawText(const Picture& key) const
{
    QImage image(m_cell.width() * key.room, m_cell.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QFont font = m_faces[isEmoji(key.text, key.cells) ? 0 : key.variant].font;
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    if (isEmoji(key.text, key.cells))
        font.setFamilies(QStringList("Noto Color Emoji") + font.families());
    double width = QFontMetricsF(font).horizontalAdvance(key.text);
    // One pixel of excess is let pass. Text 30 pixels wide in a 20 pixel image takes a 20 pixel
    // font down to int(13.3) = 13.
    if (width > image.width() + 1) {
        font.setPixelSize(std::max(int(pixelSize() * image.width() / width), 1));
        width = QFontMetricsF(font).horizontalAdvance(key.text);
    }

    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(key.color);
    painter.setLayoutDirection(Qt::LeftToRight);
    // Centred in the character's own cells, not in its room: 16 pixels of text for one 10 pixel
    // cell would start at -3, so it starts at 0 and the excess goes right.
    painter.drawText(std::max(qRound((key.cells * m_cell.width() - width) / 2), 0), m_baseline, key.text);
    painter.end();
    return image;
}

} // namespace qm
