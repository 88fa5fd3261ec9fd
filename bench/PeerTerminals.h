#pragma once

#include <QString>

namespace qm::bench {

/// The size at which terminals are compared.
inline constexpr int terminalColumns = 120;
inline constexpr int terminalRows = 40;

/// Each runs a program to its end in a window of that size, with our font and as much scrollback as we keep.
void runInKonsole(const QString& program);
void runInUrxvt(const QString& program);
void runInXterm(const QString& program);

/// Runs a program to its end in a pseudo-terminal whose output is read and thrown away, and which answers only the
/// cursor position query. No terminal can be faster than that.
void runInBarePty(const QString& program);

} // namespace qm::bench
