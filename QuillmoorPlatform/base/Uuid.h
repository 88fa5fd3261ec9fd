#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

/// An id as it is written everywhere: upper case, with hyphens, without braces.
inline QString uuidString(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

/// Reads exactly that form, in either case.
inline std::optional<QUuid> parseUuid(const QString& text)
{
    const QUuid id = QUuid::fromString(text);
    if (uuidString(id).compare(text, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return id;
}

} // namespace qm
