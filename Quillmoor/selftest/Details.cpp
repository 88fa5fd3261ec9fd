#include "Quillmoor/selftest/Details.h"

#include <QRect>

namespace qm::selftest {

namespace {

QString escaped(QChar character)
{
    switch (character.unicode()) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '"': return "\\\"";
    case '\\': return "\\\\";
    default: break;
    }
    if (character.category() == QChar::Other_Control)
        return "\\u{" + QString::number(character.unicode(), 16).toUpper() + "}";
    return character;
}

} // namespace

QString quoted(const QString& text)
{
    QString result;
    for (const QChar character : text)
        result += escaped(character);
    return '"' + result + '"';
}

QString listText(const QStringList& texts)
{
    QStringList elements;
    for (const QString& text : texts)
        elements << quoted(text);
    return '[' + elements.join(", ") + ']';
}

QString numberText(double number)
{
    return number == std::trunc(number) ? QString::number(number, 'f', 1) : QString::number(number);
}

QString flagText(bool flag)
{
    return flag ? "true" : "false";
}

QString frameText(const QRect& frame)
{
    return QString("(%1, %2, %3, %4)").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

} // namespace qm::selftest
