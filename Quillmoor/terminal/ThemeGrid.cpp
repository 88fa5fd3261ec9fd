#include "Quillmoor/terminal/ThemeGrid.h"

#include "Quillmoor/themes/TerminalTheme.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>

namespace qm {
namespace {

constexpr QRect tileRect(0, 0, 76, 50);
constexpr int padding = 6;
constexpr int titleStart = padding + tileRect.width() + 12;

/// Three lines of a make-believe terminal: plain text, selected text, and a prompt with the cursor.
void paintTile(QPainter& painter, const TerminalTheme& theme)
{
    const QColor foreground = hexColorOrGrey(theme.foreground);
    const auto word = [&](int x, int y, int width, const QColor& color) {
        fillRounded(painter, QRectF(x, y, width, 5), 2.5, color);
    };
    fillRounded(painter, tileRect, 7, hexColorOrGrey(theme.background));
    strokeRounded(painter, tileRect, 7, withOpacity(Palette::white, 0.25));

    word(8, 9, 60, foreground);

    fillRounded(painter, QRectF(8, 19, 60, 11), 3, hexColorOrGrey(theme.selection));
    word(11, 22, 25, withOpacity(foreground, 0.85));
    word(40, 22, 25, withOpacity(foreground, 0.85));

    word(8, 35, 16, hexColorOrGrey(theme.ansi[2]));
    word(28, 35, 16, foreground);
    word(48, 35, 10, hexColorOrGrey(theme.ansi[4]));
    painter.fillRect(62, 33, 4, 9, hexColorOrGrey(theme.cursor));
}

class ThemeCell : public QAbstractButton {
public:
    explicit ThemeCell(const TerminalTheme& theme) : m_theme(theme)
    {
        setText(theme.name);
        setCheckable(true);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {titleStart + 130, tileRect.height() + 2 * padding}; }

protected:
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The grid lies on a card already, so the mark is the card colour one step up.
        if (isChecked() || underMouse())
            fillRounded(painter, rect(), 10, withOpacity(Palette::cardHover, isChecked() ? 1 : 0.5));
        paintFocusRing(painter, *this, rect(), 10);

        const QRect area = rect().adjusted(titleStart, 0, -padding, 0);
        painter.setFont(uiFont(FontSize::body, isChecked() ? QFont::DemiBold : QFont::Normal));
        painter.setPen(isChecked() ? Palette::accent : Palette::text);
        painter.drawText(area, Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));

        painter.translate(padding, padding);
        paintTile(painter, m_theme);
    }

private:
    const TerminalTheme& m_theme;
};

} // namespace

ThemeGrid::ThemeGrid(int columns)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->setSpacing(10);
    for (const TerminalTheme& theme : TerminalTheme::builtIn()) {
        auto* cell = identify(new ThemeCell(theme), "theme." + theme.name);
        connect(cell, &QAbstractButton::clicked, this, [this, &theme] { emit picked(theme.name); });
        const int index = grid->count();
        grid->addWidget(cell, index / columns, index % columns);
    }
}

void ThemeGrid::setSelection(const QString& name)
{
    for (QAbstractButton* cell : findChildren<QAbstractButton*>())
        cell->setChecked(cell->text() == name);
}

} // namespace qm
