/*
 * Writes a key as its type's name, a slash and the id, and reads that back by comparing the name
 * with each type's.
 */
#include "Quillmoor/sync/RecordKey.h"

#include "QuillmoorPlatform/base/Uuid.h"

namespace qm {

QString RecordKey::text() const
{
    QString name;
    forEachKind([&]<typename T>() {
        if (T::kind == kind)
            name = QLatin1String(RecordFields<T>::name);
    });
    return name + '/' + uuidString(id);
}

std::optional<RecordKey> RecordKey::parse(QStringView text)
{
    const qsizetype slash = text.indexOf('/');
    std::optional<RecordKey> key;
    forEachKind([&]<typename T>() {
        // The slash is checked first, since first(-1) is out of range.
        if (slash >= 0 && text.first(slash) == QLatin1String(RecordFields<T>::name))
            key = RecordKey{T::kind, QUuid::fromString(text.sliced(slash + 1))};
    });
    // A malformed id comes out of fromString() as null.
    return key && !key->id.isNull() ? key : std::nullopt;
}

} // namespace qm
