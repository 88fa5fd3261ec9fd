/*
 * Judges a password typed twice: isValid decides, while problem explains and passes over empty
 * fields.
 */
#include "Quillmoor/exports/NewPassword.h"

#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

constexpr int minimumLength = 8;

bool isLongEnough(const QString& text)
{
    return characters(text).size() >= minimumLength;
}

} // namespace

bool NewPassword::isValid() const
{
    return isLongEnough(text) && repeated == text;
}

QString NewPassword::problem() const
{
    // The length comes first: with 7 characters and a differing repetition, the message is about
    // the length.
    if (!text.isEmpty() && !isLongEnough(text))
        return Tr::tr("Mindestens %1 Zeichen.").arg(minimumLength);
    if (!repeated.isEmpty() && repeated != text)
        return Tr::tr("Die Wiederholung stimmt nicht.");
    return {};
}

} // namespace qm
