#include "QuillmoorPlatform/base/Text.h"

#include <QTextBoundaryFinder>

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
    for (QString& text : texts)
        text = '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    return '[' + texts.join(", ") + ']';
}

} // namespace qm
