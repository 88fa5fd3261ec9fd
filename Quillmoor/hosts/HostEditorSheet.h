#pragma once

#include "Quillmoor/hosts/EditorSheet.h"
#include "Quillmoor/hosts/HostDraft.h"

namespace qm {

/// Edits a host, or without one creates it.
class HostEditorSheet : public EditorSheet<Host, HostDraft> {
public:
    HostEditorSheet(QWidget* owner, ModelContext& context, const std::optional<Host>& host);

private:
    void validate();

    QStringList m_problems;
};

} // namespace qm
