#pragma once

#include <QStringList>

namespace qm {

/// Whether the name fits a pattern in which "*" is any run of characters and "?" is one. Letter case counts.
bool matchesWildcard(QStringView pattern, QStringView name);

/// Whether one of OpenSSH's host patterns fits the name and none of the negated ones ("!…") does.
bool matchesHostPatterns(const QStringList& patterns, const QString& name);

/// Whether a host pattern is the name of one host.
bool isConcreteHost(const QString& pattern);

} // namespace qm
