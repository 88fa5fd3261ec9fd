/*
 * Fills a picker with one entry for no record and then the sorted records, each carrying its id as
 * the value, and turns such a value back into an id.
 */
#include "Quillmoor/hosts/RecordPickers.h"

#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/ui/Picker.h"
#include "Quillmoor/ui/ShownText.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

namespace {

template <typename T>
void show(Picker& picker, const QString& none, const QList<T>& records, const std::optional<QUuid>& chosen)
{
    picker.clear();
    picker.addItem(none);
    for (const T& record : records)
        picker.addItem(shownText(record.name), record.id);
    // No choice is an invalid QVariant, which pickedID turns back into nullopt.
    picker.setValue(chosen ? QVariant(*chosen) : QVariant());
}

} // namespace

void showKeys(Picker& picker, const ModelContext& context, const QString& noKey, const std::optional<QUuid>& chosen)
{
    QList<SSHKeyRef> keys = context.all<SSHKeyRef>();
    // Uses the plain order of the names, unlike the groups below; keys of equal name keep the
    // store's order.
    std::ranges::stable_sort(keys, {}, &SSHKeyRef::name);
    show(picker, noKey, keys, chosen);
}

void showGroups(Picker& picker, const ModelContext& context, const std::optional<QUuid>& chosen)
{
    QList<HostGroup> groups = context.all<HostGroup>();
    std::ranges::stable_sort(groups, std::cref(naturalOrder()), &HostGroup::name);
    show(picker, Tr::tr("Keine Gruppe"), groups, chosen);
}

std::optional<QUuid> pickedID(const QVariant& value)
{
    return value.isValid() ? std::optional(value.toUuid()) : std::nullopt;
}

} // namespace qm
