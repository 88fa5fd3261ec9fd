/*
 * Turns SVG drawings from the resources into coloured symbols. paintSymbol() takes a pixmap from
 * the cache or has it rendered for the exact size, scale and colour, then places it on whole
 * device pixels. Icons and SymbolView go through it as well, so they share the cache; the
 * application icon is rendered directly in its own colours.
 */
#include "Quillmoor/ui/Symbols.h"

#include "Quillmoor/ui/Painting.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace qm {

namespace {

/// Device pixels around a rendered symbol, for the outline that thickens it.
constexpr int bleed = 2;

// A missing drawing yields a warning and empty data, which renders as a transparent pixmap. That
// is cached too, so the warning does not come with every repaint.
QByteArray symbolSource(const QString& name, double size)
{
    QFile file(":/symbols/" + name + ".svg");
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("No symbol named %s", qUtf8Printable(name));
        return {};
    }
    // The drawings are made for 16 pixels. Smaller ones would look frail beside text without an outline.
    const QByteArray outline = size <= 10 ? "0.9" : size <= 13 ? "0.45" : size <= 20 ? "0.2" : "0.01";
    // Black only marks the shape; renderSymbol() puts the colour over it.
    return file.readAll().replace(R"(fill="currentColor")",
                                  R"(fill="#000" stroke="#000" stroke-linejoin="round" stroke-width=")" + outline +
                                      '"');
}

QPixmap renderSymbol(const QString& name, double size, double scale, const QColor& color)
{
    const int side = qRound(size * scale);
    // The scale is needed beside the side length: size 16 at scale 2 and size 32 at scale 1 are
    // both 32 device pixels, but differ in outline and pixel ratio.
    const QString key = QString("symbol %1 %2 %3 %4").arg(name).arg(side).arg(scale).arg(color.rgba());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    // Without the margin, the outline of a drawing that reaches its edge would be cut off.
    pixmap = QPixmap(side + 2 * bleed, side + 2 * bleed);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(symbolSource(name, size)).render(&painter, QRectF(bleed, bleed, side, side));
    // Replaces the colour but keeps the coverage of each pixel, so smooth edges stay smooth.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    // Set only after painting, so that the coordinates above are device pixels.
    pixmap.setDevicePixelRatio(scale);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

/// An icon that is painted anew for each size instead of being scaled.
class PaintedIcon : public QIconEngine {
public:
    using Paint = std::function<void(QPainter&, const QRect&)>;

    PaintedIcon(Paint paint, QList<QSize> sizes) : m_paint(std::move(paint)), m_sizes(std::move(sizes)) {}

    QIconEngine* clone() const override { return new PaintedIcon(m_paint, m_sizes); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * disabledOpacity);
        m_paint(*painter, rect);
        painter->restore();
    }

    // Starts from a transparent pixmap and lets paint() fill it. An empty size is returned
    // unpainted, as no painter can begin on it. The painter's scope ends with the if, before the
    // pixmap is returned.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        if (QPainter painter; !size.isEmpty() && painter.begin(&pixmap))
            paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }

private:
    Paint m_paint;
    QList<QSize> m_sizes;
};

} // namespace

void paintSymbol(QPainter& painter, const QRectF& rect, const QString& name, double size, const QColor& color)
{
    if (name.isEmpty())
        return;
    const double scale = painter.device()->devicePixelRatio();
    const QPixmap pixmap = renderSymbol(name, size, scale, color);
    // Rounded in device pixels, since a corner between two of them would blur the symbol. At scale
    // 1.5, a symbol of 16 in a square of 20 has a pixmap of 28 device pixels around the centre 15,
    // so its corner is at 1.
    const QPointF corner = rect.center() * scale - QPointF(pixmap.width(), pixmap.height()) / 2;
    painter.drawPixmap(QPointF(corner.toPoint()) / scale, pixmap);
}

QIcon symbolIcon(const QString& name, const QColor& color)
{
    // Captures copies, because the icon is painted long after this call has returned.
    const auto paint = [name, color](QPainter& painter, const QRect& rect) {
        paintSymbol(painter, rect, name, std::min(rect.width(), rect.height()), color);
    };
    return QIcon(new PaintedIcon(paint, {{16, 16}}));
}

QIcon applicationIcon()
{
    const auto paint = [](QPainter& painter, const QRect& rect) {
        QSvgRenderer(QString(":/AppIcon.svg")).render(&painter, rect);
    };
    return QIcon(new PaintedIcon(paint, {{32, 32}, {128, 128}}));
}

SymbolView::SymbolView(QString name, int size, QColor color) : m_name(std::move(name)), m_size(size), m_color(color)
{
    setFixedSize(size + 2, size + 2);
}

void SymbolView::setSymbol(const QString& name)
{
    m_name = name;
    update();
}

void SymbolView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

// Resizes the widget to the tile; the symbol keeps its own size and stays in the middle.
void SymbolView::setTile(int side, const QColor& color)
{
    m_tile = color;
    setFixedSize(side, side);
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
    // Leaves nothing visible until setTile() has been called, as the tile is transparent at first.
    fillRounded(painter, rect(), 8, m_tile);
    paintSymbol(painter, rect(), m_name, m_size, m_color);
}

} // namespace qm
