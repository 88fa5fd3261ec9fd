#pragma once

#include <QStringList>

namespace qm::selftest {

/// The lines of one run. Each goes to standard output and `progress.txt` at once, and to `report.txt` at the end.
class CheckLog {
public:
    /// Makes the folder and removes the report of an earlier run, which could be taken for this one's.
    explicit CheckLog(QString folder);

    /// A line that counts neither way.
    void log(const QString& line);
    /// The detail shows only when the check has failed.
    void check(const QString& name, bool ok, const QString& detail = {});

    /// Logs the result and writes the report. True when that worked, and there were checks, and none of them failed.
    bool conclude();

private:
    const QString m_folder;
    QStringList m_lines;
    int m_passed = 0;
    int m_failed = 0;
};

} // namespace qm::selftest
