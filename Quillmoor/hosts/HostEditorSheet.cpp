/*
 * Joins the host form to the sheet: an edit changes m_draft, the form reports it, and validate()
 * updates the messages and the save button.
 */
#include "Quillmoor/hosts/HostEditorSheet.h"

#include "Quillmoor/hosts/HostFormView.h"
#include "Quillmoor/ui/Label.h"

namespace qm {

HostEditorSheet::HostEditorSheet(QWidget* owner, ModelContext& context, const std::optional<Host>& host)
    : EditorSheet(owner, host ? Tr::tr("Host bearbeiten") : Tr::tr("Neuer Host"), context, host,
                  host ? HostDraft(*host, context) : HostDraft())
{
    auto* form = new HostFormView(m_draft, context);
    body()->addWidget(form);
    connect(form, &HostFormView::changed, this, &HostEditorSheet::validate);
    // The form's first changed() came from its constructor, before the connection above, so the
    // first check is called here.
    validate();
}

void HostEditorSheet::validate()
{
    const QStringList problems = m_draft.validationMessages(m_context.get<HostGroup>(m_draft.groupID));
    // Typing mostly leaves the problems as they were, and their rows are then not rebuilt.
    if (problems == m_problems)
        return;
    m_problems = problems;
    clearLayout(messages());
    for (const QString& problem : problems)
        messages()->addWidget(problemRow(problem));
    setCanSave(problems.isEmpty());
}

} // namespace qm
