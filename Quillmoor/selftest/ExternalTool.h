#pragma once

#include <QStringList>

namespace qm::selftest {

/// Runs a program to its end, without a shell and without input, and gives all that it has printed on both streams, or
/// why it did not start. It blocks: it is meant for tools that end at once.
QString runProcess(const QString& executable, const QStringList& arguments);

} // namespace qm::selftest
