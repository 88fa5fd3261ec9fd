#pragma once

#include "Quillmoor/hosts/RecordGone.h"
#include "Quillmoor/ui/Sheet.h"

namespace qm {

/// A sheet that edits a draft of one record and writes it on "Sichern". When that fails it stays open and says why.
template <typename Record, typename Draft>
class EditorSheet : public Sheet {
protected:
    /// Without a record, saving makes a new one.
    EditorSheet(QWidget* owner, const QString& title, ModelContext& context, const std::optional<Record>& record,
                Draft draft)
        : Sheet(owner, title),
          m_context(context),
          m_draft(std::move(draft)),
          m_id(record ? std::optional(record->id) : std::nullopt)
    {
        addCancelButton();
        m_saveButton = addDefaultButton(Tr::tr("Sichern"), [this] { save(); });
        // Left to itself the sheet focuses and selects the name, which a stray key would then replace.
        if (record)
            setFocus();
    }

    void setCanSave(bool canSave) { m_saveButton->setEnabled(canSave); }

    ModelContext& m_context;
    Draft m_draft;

private:
    void save()
    {
        try {
            m_context.transaction([this] {
                Record record = m_id ? stillThere<Record>(m_context, *m_id) : Record();
                m_draft.apply(record, m_context);
                m_context.insert(record);
            });
            accept();
        } catch (const Error& error) {
            setError(error.description());
        }
    }

    std::optional<QUuid> m_id;
    Button* m_saveButton;
};

} // namespace qm
