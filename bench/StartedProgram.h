#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

namespace qm::bench {

/// A program from its start until the window manager has shown its window and made it the active one. Its data and
/// preferences live in the given folder, with the app lock off unless they say otherwise.
class StartedProgram {
public:
    /// Throws Error when no window comes within the patience.
    StartedProgram(const QString& program, const QTemporaryDir& home,
                   std::chrono::milliseconds patience = std::chrono::seconds(30));
    ~StartedProgram();

    double milliseconds() const { return m_milliseconds; }

    /// The resident memory once it has had the given time to settle after its window came. Throws Error when the
    /// program has ended.
    double idleMebibytes(std::chrono::milliseconds settling = std::chrono::seconds(2)) const;

private:
    QProcess m_process;
    double m_milliseconds = 0;
};

/// The application next to the bench.
QString quillmoor();

} // namespace qm::bench
