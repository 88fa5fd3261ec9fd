/*
 * Prepares texts for display and logs, with numbers, dates and sorting all resting on the one
 * fixed locale from germanLocale().
 */
#include "QuillmoorPlatform/base/Text.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace qm {

QString trimmedBlanks(const QString& text)
{
    const auto isBlank = [](QChar c) { return c == '\t' || c.category() == QChar::Separator_Space; };
    QStringView rest = text;
    while (!rest.isEmpty() && isBlank(rest.front()))
        rest = rest.sliced(1);
    while (!rest.isEmpty() && isBlank(rest.back()))
        rest.chop(1);
    // An untouched text is returned as it came, without building a new string.
    return rest.size() == text.size() ? text : rest.toString();
}

QStringList characters(const QString& text)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    QStringList found;
    for (qsizetype start = 0; start < text.size(); start = boundaries.position())
        found.append(text.mid(start, boundaries.toNextBoundary() - start));
    return found;
}

QLocale germanLocale()
{
    return {QLocale::German, QLocale::Germany};
}

QString byteCountText(quint64 bytes)
{
    if (bytes < 1000)
        return Tr::tr("%1 Byte").arg(bytes);

    constexpr const char* units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes) / 1000;
    for (int unit = 0;; ++unit, value /= 1000) {
        // KB are rounded to whole numbers, MB to one decimal and larger units to two. 2,100,000
        // bytes give 2100 KB, which is too large, then 2.1 MB.
        const double steps = std::pow(10, std::min(unit, 2));
        const double rounded = std::round(value * steps) / steps;
        // Tests the rounded value: 999,600 bytes round to 1000 KB and so become 1 MB. The largest
        // quint64 is about 18 EB, so the index stays within the units.
        if (rounded < 1000)
            return germanLocale().toString(rounded) + ' ' + units[unit];
    }
}

QString modifiedText(const QDateTime& time)
{
    return germanLocale().toString(time, u"dd.MM.yyyy, HH:mm");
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

QString listText(QStringList texts)
{
    // Backslashes are doubled first; otherwise those added before quotes would be doubled too.
    for (QString& text : texts)
        text = '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    return '[' + texts.join(", ") + ']';
}

} // namespace qm
