#pragma once

#include "Quillmoor/ui/Palette.h"

#include <QIcon>
#include <QWidget>

namespace qm {

/// Paints a symbol of resources/symbols.txt, `size` pixels square, in the middle of the rectangle.
void paintSymbol(QPainter& painter, const QRectF& rect, const QString& name, double size, const QColor& color);

/// A symbol for buttons, menus and item views; sharp at every size and scale.
QIcon symbolIcon(const QString& name, const QColor& color = Palette::text);

/// The icon of the application itself.
QIcon applicationIcon();

/// A symbol as a widget of a fixed size.
class SymbolView : public QWidget {
public:
    explicit SymbolView(QString name, int size = 16, QColor color = Palette::secondary);

    const QString& symbol() const { return m_name; }
    void setSymbol(const QString& name);
    void setColor(const QColor& color);
    /// Sets the symbol on a rounded square with the given side.
    void setTile(int side, const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_name;
    int m_size;
    QColor m_color;
    QColor m_tile = Qt::transparent;
};

} // namespace qm
