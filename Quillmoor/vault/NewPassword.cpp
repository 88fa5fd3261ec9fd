/*
 * Checks a password that is typed twice: isValid decides, while problem words the reason and stays
 * silent about a field that is still empty.
 */
#include "Quillmoor/vault/NewPassword.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <QTextBoundaryFinder>

namespace qm {
namespace {

constexpr int minimumLength = 8;

bool isLongEnough(const QString& text)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Counts what a reader sees as one character, so an emoji of two UTF-16 units counts once. At
    // the end the call returns -1.
    while (characters.toNextBoundary() > 0)
        ++count;
    return count >= minimumLength;
}

} // namespace

bool NewPassword::isValid() const
{
    return isLongEnough(text) && repeated == text;
}

QString NewPassword::problem() const
{
    if (!text.isEmpty() && !isLongEnough(text))
        return Tr::tr("Mindestens %1 Zeichen.").arg(minimumLength);
    if (!repeated.isEmpty() && repeated != text)
        return Tr::tr("Die Wiederholung stimmt nicht.");
    return {};
}

} // namespace qm
