#pragma once

#include <QString>

#include <optional>

namespace qm::StartupLine {

/// The line to type into a new remote shell, without its line break; none when there is nothing to run.
std::optional<QString> make(bool tmux, const QString& startCommand);

/// The text as one word for any of the common shells.
QString quoted(const QString& text);

} // namespace qm::StartupLine
