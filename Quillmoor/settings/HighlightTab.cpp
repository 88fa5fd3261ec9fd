/*
 * Builds the settings page for colour highlighting: a main switch, one switch for each kind of
 * text and an example that recolours as they change. Switches and example are not wired to each
 * other; both go by the stored preferences, so a change made elsewhere shows in the example as
 * well.
 */
#include "Quillmoor/settings/SettingControls.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/settings/SettingsTabs.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Label.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

Label* plain(const QString& text)
{
    return new Label(text, monoFont(12));
}

/// A piece of the example that has its colour while its rule is on.
Label* coloured(const QString& text, const QColor& color, const FlagSetting& rule)
{
    Label* label = plain(text);
    // Both flags must be on: with the main switch off, a rule that is on still gives the plain
    // text colour.
    const auto show = [=] { label->setColor(settings::highlightEnabled.get() && rule.get() ? color : Palette::text); };
    // The label depends on two settings but needs only one first call, which follow() makes for
    // the rule. Observing is enough for the main switch.
    settings::highlightEnabled.observe(label, show);
    follow(rule, label, show);
    return label;
}

QWidget* makeExample()
{
    using namespace settings;
    const QColor pathColor = QColor::fromRgbF(0.4F, 0.7F, 1);
    QBoxLayout* lines =
        vbox(6, {hbox(0, {plain("ping "), coloured("192.168.1.10", Palette::cyan, highlightIP), plain(" "),
                          coloured("ok", Palette::green, highlightStatus), Stretch()}),
                 hbox(0, {coloured("error", Palette::red, highlightStatus), plain(": "),
                          coloured("/etc/ssh/sshd_config", pathColor, highlightPaths), Stretch()}),
                 hbox(0, {coloured("42", Palette::purple, highlightNumbers), plain(Tr::tr(" Dateien")), Stretch()})});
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
    // Turning the main switch off only disables the rows. The rules keep their stored values and
    // apply again once it is back on.
    follow(settings::highlightEnabled, rules, [rules] { rules->setEnabled(settings::highlightEnabled.get()); });

    FormSection* example = form->addSection();
    example->addNote(Tr::tr("Färbt nur die Anzeige ein. Was an den Server geht und von ihm kommt, bleibt unverändert. "
                            "In Vollbild-Programmen wie vim oder htop ist die Hervorhebung aus."));
    example->add(padded(0, 4, vbox(8, {note(Tr::tr("Beispiel")), makeExample()})));
    return form;
}

} // namespace qm
