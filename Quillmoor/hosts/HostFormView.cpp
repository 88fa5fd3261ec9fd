/*
 * Lays out the host form and keeps it in step with both the draft and the store. Controls tied in
 * through bind() write their value into the draft and then run refresh(), which updates whatever
 * depends on it and emits changed(). When keys or groups change in the store, refreshPickers()
 * first rebuilds the two lists and refresh() follows. The controls that these two use are created
 * by the add functions, which therefore have to run before either.
 */
#include "Quillmoor/hosts/HostFormView.h"

#include "Quillmoor/hosts/HostDraft.h"
#include "Quillmoor/hosts/RecordPickers.h"
#include "Quillmoor/keyviews/DeviceKeyPanel.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "Quillmoor/themes/TerminalTheme.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/ColorWell.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Picker.h"
#include "Quillmoor/ui/SegmentedControl.h"
#include "Quillmoor/ui/Switch.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

namespace {

QColor wellColor(const QString& hex)
{
    // Only seven characters starting with "#" are parsed. "#FFF", an empty text or one that cannot
    // be parsed gives the accent colour.
    const bool isExact = hex.size() == 7 && hex.startsWith('#');
    return (isExact ? parseHexColor(hex) : std::nullopt).value_or(Palette::accent);
}

QString userPlaceholder(const std::optional<HostGroup>& group)
{
    return group && !group->defaultUser.isEmpty() ? Tr::tr("von Gruppe: %1").arg(group->defaultUser)
                                                  : Tr::tr("z. B. root");
}

QString groupKeyLabel(const std::optional<HostGroup>& group, const ModelContext& context)
{
    const auto key = context.get<SSHKeyRef>(group ? group->keyID : std::nullopt);
    return key ? Tr::tr("Key der Gruppe (%1)").arg(key->name) : Tr::tr("Kein Key");
}

QString groupTmuxLabel(const std::optional<HostGroup>& group)
{
    // Without a group there is nothing to inherit, which counts as off.
    if (!group)
        return Tr::tr("aus");
    return group->tmuxDefault ? Tr::tr("Gruppe: an") : Tr::tr("Gruppe: aus");
}

} // namespace

HostFormView::HostFormView(HostDraft& draft, const ModelContext& context) : m_draft(draft), m_context(context)
{
    addConnection();
    addAuthentication();
    addOrganisation();
    addSession();
    addAppearance();
    addAdvanced();

    const auto followStore = [this] {
        // The pickers come first, because this also brings the draft's group ID up to date, which
        // refresh() then uses to find the group.
        refreshPickers();
        refresh();
    };
    context.observe<SSHKeyRef, HostGroup>(this, followStore);
    followStore();
}

// Qt calls slots in the order in which they were connected, so the change is in the draft before
// refresh() reads it. Swapping the two lines would show the state before the edit.
template <typename Control, typename Signal, typename Change>
void HostFormView::bind(Control* control, Signal signal, Change change)
{
    connect(control, signal, this, std::move(change));
    connect(control, signal, this, &HostFormView::refresh);
}

// The handler keeps a reference to the value, which must therefore live as long as the field does.
// Members of the draft are passed here, not locals.
TextField* HostFormView::textField(QString& value, const QString& placeholder)
{
    auto* field = new TextField(placeholder);
    field->setText(value);
    // Setting the text leaves the cursor at its end, so a long one would show its tail instead of
    // its beginning.
    field->setCursorPosition(0);
    bind(field, &QLineEdit::textChanged, [&value](const QString& text) { value = text; });
    return field;
}

void HostFormView::addConnection()
{
    FormSection* section = addSection(Tr::tr("Verbindung"));
    section->addRow(Tr::tr("Name"), identify(textField(m_draft.name), "hostform.name"));
    section->addRow(Tr::tr("Adresse"), textField(m_draft.address, Tr::tr("IP, Hostname oder MagicDNS-Name")));

    auto* port = new TextField;
    port->setText(QString::number(m_draft.port));
    port->setFixedWidth(90);
    // Anything but a number reads as 0, which is no port.
    bind(port, &QLineEdit::textChanged, [this](const QString& text) { m_draft.port = text.toLongLong(); });
    section->addRow(Tr::tr("Port"), stretched(hbox(0, {port, Stretch()})));
    port->setAccessibleName(Tr::tr("Port"));

    // Kept as a member because its placeholder names the default user of the chosen group and
    // changes with it.
    m_user = textField(m_draft.user);
    section->addRow(Tr::tr("User"), m_user);
}

void HostFormView::addAuthentication()
{
    FormSection* section = addSection(Tr::tr("Anmeldung"));
    // The labels, the values of AuthMethod and allAuthMethods must keep one order: the value
    // selects the segment by its number, and the index picked is looked up in the list.
    auto* method = new SegmentedControl({Tr::tr("Key"), Tr::tr("Passwort"), Tr::tr("Secure-Enclave-Key")});
    method->setAccessibleName(Tr::tr("Art"));
    method->setCurrentIndex(int(m_draft.auth));
    bind(method, &SegmentedControl::picked, [this](int index) { m_draft.auth = allAuthMethods.at(index); });
    section->add(method);

    // Still empty here; refreshPickers() fills it once all sections exist. The key row, the
    // password note and the device key row are all added, and refresh() shows the one that suits
    // the method.
    m_key = new Picker;
    bind(m_key, &Picker::picked, [this](const QVariant& value) { m_draft.keyID = pickedID(value); });
    m_keyRow = section->addRow(Tr::tr("Key"), m_key);
    m_passwordNote = section->addNote(
        Tr::tr("Das Passwort wird beim ersten Verbinden abgefragt und nur im Schlüsselbund gespeichert."));
    m_deviceKeyRow = section->add(new DeviceKeyPanel(true));
}

void HostFormView::addOrganisation()
{
    FormSection* section = addSection(Tr::tr("Organisation"));
    m_group = new Picker;
    bind(m_group, &Picker::picked, [this](const QVariant& value) { m_draft.groupID = pickedID(value); });
    section->addRow(Tr::tr("Gruppe"), m_group);

    auto* tags = new TextField(Tr::tr("kommagetrennt, z. B. haus, server"));
    tags->setText(m_draft.tags.join(", "));
    // The whole text is parsed again at each edit, but the field is not rewritten. While "haus, "
    // is being typed, the draft holds just "haus" and the comma stays in the field.
    bind(tags, &QLineEdit::textChanged, [this](const QString& text) { m_draft.tags = HostDraft::parseTags(text); });
    section->addRow(Tr::tr("Tags"), tags);

    m_color = new ColorWell;
    m_color->setAccessibleName(Tr::tr("Farbe"));
    // QColor::name() gives "#rrggbb", so the stored text, such as "#FF8800", has the form that
    // wellColor() accepts.
    bind(m_color, &ColorWell::picked, [this](const QColor& color) { m_draft.colorHex = color.name().toUpper(); });
    auto* automatic = new Button(Tr::tr("Automatisch"));
    // An empty text stands for the automatic colour. The refresh that follows disables this
    // button, as there is nothing left to clear.
    bind(automatic, &Button::clicked, [this] { m_draft.colorHex.clear(); });
    m_automaticColor = automatic;
    section->addRow(Tr::tr("Farbe"), hbox(8, {m_color, automatic}));
}

void HostFormView::addSession()
{
    FormSection* section = addSection(Tr::tr("Sitzung"));
    auto* tmux = new Picker;
    // These follow the order of InheritableToggle and allInheritableToggles, since the index is
    // used for both directions.
    tmux->addItems({Tr::tr("Von Gruppe"), Tr::tr("An"), Tr::tr("Aus")});
    tmux->setCurrentIndex(int(m_draft.tmuxMode));
    bind(tmux, &Picker::activated, [this](int index) { m_draft.tmuxMode = allInheritableToggles.at(index); });
    section->addRow(Tr::tr("tmux automatisch anhängen"), tmux);
    m_tmuxNote = section->addNote();

    TextField* command = textField(m_draft.startCommand, Tr::tr("z. B. htop"));
    command->setFont(monoFont());
    section->addRow(Tr::tr("Startbefehl"), command);
    section->addNote(Tr::tr("Mit tmux läuft der Startbefehl nur, wenn die Sitzung neu angelegt wird."));
}

void HostFormView::addAppearance()
{
    auto* theme = new Picker;
    // The standard theme has an empty name as its value, which is also what a new draft starts
    // with. The others are stored by the name shown.
    theme->addItem(Tr::tr("Standard"), QString());
    for (const TerminalTheme& builtIn : TerminalTheme::builtIn())
        theme->addItem(builtIn.name, builtIn.name);
    theme->setValue(m_draft.themeName);
    bind(theme, &Picker::picked, [this](const QVariant& value) { m_draft.themeName = value.toString(); });
    addSection(Tr::tr("Darstellung"))->addRow(Tr::tr("Theme"), theme);
}

void HostFormView::addAdvanced()
{
    FormSection* section = addSection(Tr::tr("Erweitert"));
    Switch* legacy = section->addSwitch(Tr::tr("Legacy-Algorithmen (DH-Group14, AES-CTR)"), m_draft.legacyAlgorithms);
    bind(legacy, &Switch::toggled, [this](bool isOn) { m_draft.legacyAlgorithms = isOn; });
    m_legacyNote =
        section->addNote(Tr::tr("Nur für ältere Geräte einschalten, die neuere Verfahren nicht beherrschen."));
}

void HostFormView::refreshPickers()
{
    // Both IDs are brought up to date before the lists are built, so that a key or group that goes
    // by another ID now remains selected. The draft changes here without an edit by the user.
    m_draft.keyID = StoreDedupe::currentID<SSHKeyRef>(m_context, m_draft.keyID);
    m_draft.groupID = StoreDedupe::currentID<HostGroup>(m_context, m_draft.groupID);
    showKeys(*m_key, m_context, groupKeyLabel(m_context.get<HostGroup>(m_draft.groupID), m_context), m_draft.keyID);
    showGroups(*m_group, m_context, m_draft.groupID);
}

void HostFormView::refresh()
{
    const auto group = m_context.get<HostGroup>(m_draft.groupID);
    m_user->setPlaceholderText(userPlaceholder(group));
    // The first entry stands for no key of the host's own and tells which one the group supplies.
    // Changing its text in place spares rebuilding the list at each keystroke.
    m_key->setItemText(0, groupKeyLabel(group, m_context));
    m_keyRow->setVisible(m_draft.auth == AuthMethod::key);
    m_passwordNote->setVisible(m_draft.auth == AuthMethod::password);
    m_deviceKeyRow->setVisible(m_draft.auth == AuthMethod::secureEnclave);
    m_color->setColor(wellColor(m_draft.colorHex));
    m_automaticColor->setEnabled(!m_draft.colorHex.isEmpty());
    m_tmuxNote->setText(groupTmuxLabel(group));
    // What the group says matters only while the host inherits it.
    m_tmuxNote->setVisible(m_draft.tmuxMode == InheritableToggle::inherit);
    m_legacyNote->setVisible(m_draft.legacyAlgorithms);
    // Comes last, when the draft and the controls agree. It is emitted even if nothing differs, so
    // a listener has to compare for itself.
    emit changed();
}

} // namespace qm
