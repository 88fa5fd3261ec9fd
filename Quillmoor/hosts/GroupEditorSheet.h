#pragma once

#include "Quillmoor/hosts/EditorSheet.h"
#include "Quillmoor/hosts/GroupDraft.h"

namespace qm {

class Picker;

/// Edits a group, or without one creates it.
class GroupEditorSheet : public EditorSheet<HostGroup, GroupDraft> {
public:
    GroupEditorSheet(QWidget* owner, ModelContext& context, const std::optional<HostGroup>& group);

private:
    void refreshKeys();

    Picker* m_key;
};

} // namespace qm
