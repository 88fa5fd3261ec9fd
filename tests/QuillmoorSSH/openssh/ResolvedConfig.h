#pragma once

#include "tests/support/Support.h"

#include <QMap>

namespace qm::test {

/// The values that the real ssh finds for a host in a config file, by lower-case keyword.
inline QMap<QString, QStringList> resolvedBySsh(const QString& configPath, const QString& alias)
{
    const ToolResult result = runTool("ssh", {"-G", "-F", configPath, alias});
    EXPECT_EQ(result.status, 0) << result.err.constData();
    QMap<QString, QStringList> values;
    for (const QString& line : QString::fromUtf8(result.out).split('\n', Qt::SkipEmptyParts))
        values[line.section(' ', 0, 0)].append(line.section(' ', 1));
    return values;
}

} // namespace qm::test
