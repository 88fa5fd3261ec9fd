#pragma once

#include <QString>

namespace qm::bench {

/// The size at which terminals are compared.
inline constexpr int terminalColumns = 120;
inline constexpr int terminalRows = 40;

/// Runs a program to its end in a Konsole window of that size, with our font and as much scrollback as we keep.
void runInKonsole(const QString& program);

} // namespace qm::bench
