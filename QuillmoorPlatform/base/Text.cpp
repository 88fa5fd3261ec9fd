#include "QuillmoorPlatform/base/Text.h"

namespace qm {

QString trimmedBlanks(const QString& text)
{
    const auto isBlank = [](QChar c) { return c == '\t' || c.category() == QChar::Separator_Space; };
    QStringView rest = text;
    while (!rest.isEmpty() && isBlank(rest.front()))
        rest = rest.sliced(1);
    while (!rest.isEmpty() && isBlank(rest.back()))
        rest.chop(1);
    return rest.size() == text.size() ? text : rest.toString();
}

QLocale germanLocale()
{
    return {QLocale::German, QLocale::Germany};
}

const QCollator& naturalOrder()
{
    thread_local const QCollator order = [] {
        QCollator collator(germanLocale());
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    return order;
}

} // namespace qm
