#pragma once

#include "tests/support/Support.h"

namespace qm::test {

inline ToolResult secretTool(const QStringList& arguments, const QByteArray& input = {})
{
    return runTool("secret-tool", arguments, input);
}

/// The labels of the keyring items with these attributes, as another program sees them.
inline QStringList labels(const QStringList& attributes)
{
    QStringList labels;
    for (const QString& line : QString(secretTool(QStringList{"search", "--all"} + attributes).out).split('\n')) {
        if (line.startsWith("label = "))
            labels.append(line.mid(8));
    }
    return labels;
}

inline QStringList keyLabels()
{
    return labels({"service", "quillmoorapp.key"});
}

/// Removes every item of the application from the rig's keyring.
inline void clearKeyring()
{
    for (const char* service : {"quillmoorapp.key", "quillmoorapp.password", "quillmoorapp.devicekey"})
        secretTool({"clear", "service", service});
}

} // namespace qm::test
