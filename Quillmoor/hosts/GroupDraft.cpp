/*
 * Carries a group's editable values into a draft and back, trimming blanks from the texts on the
 * way back.
 */
#include "Quillmoor/hosts/GroupDraft.h"

#include "Quillmoor/sync/StoreDedupe.h"
#include "QuillmoorPlatform/base/Text.h"

namespace qm {

GroupDraft::GroupDraft(const HostGroup& group)
    : name(group.name),
      defaultUser(group.defaultUser),
      keyID(group.keyID),
      tmuxDefault(group.tmuxDefault)
{
}

bool GroupDraft::canSave() const
{
    // A name of blanks alone counts as empty, because apply() would store it as an empty one.
    return !trimmedBlanks(name).isEmpty();
}

void GroupDraft::apply(HostGroup& group, const ModelContext& context) const
{
    group.name = trimmedBlanks(name);
    group.defaultUser = trimmedBlanks(defaultUser);
    group.keyID = StoreDedupe::currentID<SSHKeyRef>(context, keyID);
    group.tmuxDefault = tmuxDefault;
}

} // namespace qm
