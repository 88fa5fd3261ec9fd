/*
 * Builds the form for a group, whose controls write their edits straight into m_draft, which the
 * base sheet applies to the record on saving. The key picker is filled by refreshKeys(), once at
 * the start and again when the stored keys change, so its choices stay current while the sheet is
 * open.
 */
#include "Quillmoor/hosts/GroupEditorSheet.h"

#include "Quillmoor/hosts/RecordPickers.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Picker.h"
#include "Quillmoor/ui/Switch.h"
#include "Quillmoor/ui/TextField.h"

namespace qm {

GroupEditorSheet::GroupEditorSheet(QWidget* owner, ModelContext& context, const std::optional<HostGroup>& group)
    : EditorSheet(owner, group ? Tr::tr("Gruppe bearbeiten") : Tr::tr("Neue Gruppe"), context, group,
                  group ? GroupDraft(*group) : GroupDraft()),
      m_key(new Picker)
{
    auto* form = new Form;
    FormSection* section = form->addSection(Tr::tr("Gruppe"));

    auto* name = identify(new TextField, "groupform.name");
    // The text goes in before the signal is connected, so this runs no handler; the constructor's
    // last line sets the save button for the opening state.
    name->setText(m_draft.name);
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.name = text;
        setCanSave(m_draft.canSave());
    });
    section->addRow(Tr::tr("Name"), name);

    auto* user = new TextField(Tr::tr("z. B. root"));
    user->setText(m_draft.defaultUser);
    connect(user, &QLineEdit::textChanged, this, [this](const QString& text) { m_draft.defaultUser = text; });
    section->addRow(Tr::tr("Standard-User"), user);

    connect(m_key, &Picker::picked, this, [this](const QVariant& value) { m_draft.keyID = pickedID(value); });
    section->addRow(Tr::tr("Standard-Key"), m_key);

    const Switch* tmux = section->addSwitch(Tr::tr("tmux standardmäßig an"), m_draft.tmuxDefault);
    connect(tmux, &Switch::toggled, this, [this](bool isOn) { m_draft.tmuxDefault = isOn; });

    form->addSection()->addNote(
        Tr::tr("Hosts der Gruppe übernehmen User, Key und tmux, wenn sie selbst nichts eingetragen haben."));
    body()->addWidget(form);

    context.observe<SSHKeyRef>(this, [this] { refreshKeys(); });
    refreshKeys();
    setCanSave(m_draft.canSave());
}

void GroupEditorSheet::refreshKeys()
{
    // The ID is brought up to date first, so that the picker looks for the chosen key under the ID
    // that it has now.
    m_draft.keyID = StoreDedupe::currentID<SSHKeyRef>(m_context, m_draft.keyID);
    showKeys(*m_key, m_context, Tr::tr("Kein Key"), m_draft.keyID);
}

} // namespace qm
