#pragma once

#include <QCache>
#include <QFont>
#include <QImage>
#include <QRawFont>

#include <array>

namespace qm {

/// The terminal's font at one size, with the cell that follows from it. Everything is in device pixels, so that cells
/// begin on whole pixels at any scale.
class CellFont {
public:
    /// A character that is drawn as a picture of its own.
    struct Picture {
        QString text;
        int variant = 0;
        QRgb color = 0;
        /// The cells that are the character's, and those it may spread over.
        int cells = 1;
        int room = 1;

        bool operator==(const Picture&) const = default;
        friend size_t qHash(const Picture& key, size_t seed)
        {
            return qHashMulti(seed, key.text, key.variant, key.color, key.room);
        }
    };

    explicit CellFont(int pixelSize);

    int pixelSize() const { return m_faces[0].font.pixelSize(); }
    QSize cell() const { return m_cell; }
    int baseline() const { return m_baseline; }
    /// The width of a thin line.
    int stroke() const { return m_stroke; }

    /// A variant is a sum of Style::Bold and Style::Italic.
    const QRawFont& face(int variant) const { return m_faces[variant].raw; }
    /// 0 when the character has to be drawn as a picture.
    quint32 glyph(char32_t code, int variant);
    /// From another font or drawn by hand, and made to fit.
    QImage picture(const Picture& key);

private:
    struct Face {
        QFont font;
        QRawFont raw;
        QList<quint32> latin;
        QHash<char32_t, quint32> others;
    };

    QImage drawText(const Picture& key) const;

    std::array<Face, 4> m_faces;
    QSize m_cell;
    int m_baseline = 0;
    int m_stroke = 1;
    QCache<Picture, QImage> m_pictures{8 << 20};
};

} // namespace qm
