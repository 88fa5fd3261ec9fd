#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/settingswindow/SettingSwitch.h"
#include "Quillmoor/settingswindow/SettingsTabs.h"
#include "Quillmoor/terminal/ThemeGrid.h"
#include "Quillmoor/themes/TerminalTheme.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QPainter>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

namespace qm {
namespace {

/// A prompt and the sixteen colours of the chosen theme.
class SettingsThemePreview : public QWidget {
public:
    SettingsThemePreview()
    {
        setFont(monoFont(12));
        setFixedHeight(3 * inset + fontMetrics().height() + dotSize);
        settings::terminalTheme.observe(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TerminalTheme& theme = TerminalTheme::named(settings::terminalTheme.get());
        QPainter painter(this);
        fillRounded(painter, rect(), 8, hexColorOrGrey(theme.background));
        painter.setPen(hexColorOrGrey(theme.foreground));
        painter.drawText(inset, inset + fontMetrics().ascent(), "user@server:~$ ls");
        QRect dot(inset, height() - inset - dotSize, dotSize, dotSize);
        for (const QString& color : theme.ansi) {
            fillRounded(painter, dot, dotSize / 2.0, hexColorOrGrey(color));
            dot.translate(dotSize + 6, 0);
        }
    }

private:
    static constexpr int inset = 12;
    static constexpr int dotSize = 12;
};

/// Wide enough for every value, so that nothing beside it moves.
Label* valueLabel()
{
    auto* label = new Label({}, uiFont(), Palette::secondary);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(48);
    return label;
}

FormSection* themeSection()
{
    auto* grid = new ThemeGrid(2);
    follow(settings::terminalTheme, grid, [grid] { grid->setSelection(settings::terminalTheme.get()); });
    QObject::connect(grid, &ThemeGrid::picked, grid, [](const QString& name) { settings::terminalTheme.set(name); });

    auto* section = new FormSection(Tr::tr("Terminal-Theme"));
    section->add(padded(0, 6, vbox(0, {grid})));
    return section;
}

QWidget* fontSizeButton(const QString& symbol, const QString& toolTip, int step)
{
    static constexpr auto& size = settings::terminalFontSize;
    auto* button = new IconButton(symbol, toolTip, [step] { size.set(size.get() + step); });
    button->setAutoRepeat(true);
    follow(size, button,
           [button, step] { button->setEnabled(size.get() != (step < 0 ? size.minimum : size.maximum)); });
    return button;
}

void addFontSize(FormSection& section)
{
    Label* value = identify(valueLabel(), "settings.fontSize");
    follow(settings::terminalFontSize, value,
           [value] { value->setText(Tr::tr("%1 pt").arg(int(settings::terminalFontSize.get()))); });
    section.addRow(
        Tr::tr("Schriftgröße"),
        hbox(2, {value, Space{6},
                 identify(fontSizeButton("minus", Tr::tr("Schrift kleiner"), -1), "settings.fontSize.smaller"),
                 identify(fontSizeButton("plus", Tr::tr("Schrift größer"), 1), "settings.fontSize.larger")}));
    section.addNote(Tr::tr("⌘+ und ⌘− ändern die Größe pro Host und haben Vorrang vor diesem Wert, ⌘0 setzt zurück."));
}

/// Scrolling the page over it must not change the setting.
class OpacitySlider : public QSlider {
public:
    OpacitySlider() : QSlider(Qt::Horizontal)
    {
        static constexpr auto& opacity = settings::windowOpacity;
        setAccessibleName(Tr::tr("Fenstertransparenz"));
        setRange(qRound(opacity.minimum * steps), qRound(opacity.maximum * steps));
        setSingleStep(steps / 100);
        setPageStep(steps / 10);
        follow(opacity, this, [this] {
            const QSignalBlocker onlyShowing(this);
            setValue(qRound(opacity.get() * steps));
        });
        connect(this, &QSlider::valueChanged, this, [](int value) { opacity.set(double(value) / steps); });
    }

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    static constexpr int steps = 1000;
};

void addTransparency(FormSection& section)
{
    Label* value = identify(valueLabel(), "settings.transparency");
    follow(settings::windowOpacity, value, [value] {
        const double opacity = settings::windowOpacity.get();
        value->setText(opacity >= 0.999 ? Tr::tr("Aus") : Tr::tr("%1 %").arg(std::lround((1 - opacity) * 100)));
    });
    QWidget* slider = identify(new OpacitySlider, "settings.opacity");
    section.add(vbox(
        4, {Space{6}, hbox(12, {stretched(new Label(Tr::tr("Fenstertransparenz"))), value}),
            hbox(8, {new SymbolView("circle.dotted", 14), stretched(slider), new SymbolView("circle.fill", 14)})}));
    section.addNote(Tr::tr("Hintergrund von Fenster und Terminal wird durchsichtig, Text bleibt deckend."));
}

} // namespace

QWidget* makeTerminalTab()
{
    auto* form = new Form;
    form->add(themeSection());
    FormSection* look = form->addSection();
    look->add(padded(0, 4, vbox(10, {note(Tr::tr("Vorschau")), new SettingsThemePreview})));
    addFontSize(*look);
    addTransparency(*look);
    return form;
}

} // namespace qm
