#pragma once

#include <QStringList>

#include <optional>

namespace qm::selftest {

struct ProcessOutcome {
    /// All that it has printed on both streams, or why it did not start.
    QString output;
    /// None when it did not start or did not end by itself.
    std::optional<int> exitCode;
};

/// Runs a program to its end, without a shell and without input. It blocks: it is meant for tools that end at once.
ProcessOutcome runProcessToEnd(const QString& executable, const QStringList& arguments);
/// Only what it has printed, or why it did not start.
QString runProcess(const QString& executable, const QStringList& arguments);

} // namespace qm::selftest
