#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/settingswindow/SettingSwitch.h"
#include "Quillmoor/settingswindow/SettingsTabs.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Label.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QPainter>

namespace qm {
namespace {

/// A piece of the example line, in its colour while highlighting and its rule are on.
struct Piece {
    QString text;
    QColor color = Palette::text;
    const FlagSetting* rule = nullptr;
};

/// One line of the example. It is painted in one go, so that the pieces sit exactly where a terminal puts them.
class ExampleLine : public QWidget {
public:
    explicit ExampleLine(QList<Piece> pieces) : m_pieces(std::move(pieces))
    {
        setFont(monoFont(12));
        setFixedHeight(fontMetrics().height());
        settings::highlightEnabled.observe(this, [this] { update(); });
        for (const Piece& piece : std::as_const(m_pieces)) {
            if (piece.rule)
                piece.rule->observe(this, [this] { update(); });
        }
    }

    QSize sizeHint() const override
    {
        int width = 0;
        for (const Piece& piece : m_pieces)
            width += fontMetrics().horizontalAdvance(piece.text);
        return {width, height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool isHighlighting = settings::highlightEnabled.get();
        int x = 0;
        for (const Piece& piece : std::as_const(m_pieces)) {
            const bool isColoured = piece.rule && isHighlighting && piece.rule->get();
            painter.setPen(isColoured ? piece.color : Palette::text);
            painter.drawText(x, fontMetrics().ascent(), piece.text);
            x += fontMetrics().horizontalAdvance(piece.text);
        }
    }

private:
    const QList<Piece> m_pieces;
};

QWidget* makeExample()
{
    using namespace settings;
    const QColor pathColor = QColor::fromRgbF(0.4F, 0.7F, 1);
    QBoxLayout* lines = vbox(6, {new ExampleLine({{"ping "},
                                                  {"192.168.1.10", Palette::cyan, &highlightIP},
                                                  {" "},
                                                  {"ok", Palette::green, &highlightStatus}}),
                                 new ExampleLine({{"error", Palette::red, &highlightStatus},
                                                  {": "},
                                                  {"/etc/ssh/sshd_config", pathColor, &highlightPaths}}),
                                 new ExampleLine({{"42", Palette::purple, &highlightNumbers}, {Tr::tr(" Dateien")}})});
    auto* box = new Card(padded(12, lines));
    box->setColors(withOpacity(Palette::black, 0.35), Qt::transparent);
    box->setRadius(8);
    return box;
}

} // namespace

QWidget* makeHighlightTab()
{
    auto* form = new Form;
    addSettingSwitch(*form->addSection(), Tr::tr("Farbhervorhebung"), settings::highlightEnabled);

    FormSection* rules = form->addSection();
    addSettingSwitch(*rules, Tr::tr("IP-Adressen"), settings::highlightIP);
    addSettingSwitch(*rules, Tr::tr("Statuswörter (OK, Fehler, Warnung)"), settings::highlightStatus);
    addSettingSwitch(*rules, Tr::tr("Pfade"), settings::highlightPaths);
    addSettingSwitch(*rules, Tr::tr("Zahlen"), settings::highlightNumbers);
    follow(settings::highlightEnabled, rules, [rules] { rules->setEnabled(settings::highlightEnabled.get()); });

    FormSection* example = form->addSection();
    example->addNote(Tr::tr("Färbt nur die Anzeige ein. Was an den Server geht und von ihm kommt, bleibt unverändert. "
                            "In Vollbild-Programmen wie vim oder htop ist die Hervorhebung aus."));
    example->add(padded(0, 4, vbox(8, {note(Tr::tr("Beispiel")), makeExample()})));
    return form;
}

} // namespace qm
