/*
 * Holds a group's values while they are edited, apart from the record, until apply() writes them
 * into the one given.
 */
#pragma once

#include "Quillmoor/store/Records.h"

namespace qm {

class ModelContext;

/// What the group editor edits.
struct GroupDraft {
    GroupDraft() = default;
    explicit GroupDraft(const HostGroup& group);

    QString name;
    QString defaultUser;
    std::optional<QUuid> keyID;
    bool tmuxDefault = false;

    bool canSave() const;
    void apply(HostGroup& group, const ModelContext& context) const;
};

} // namespace qm
