#pragma once

#include <QDir>

namespace qm::test {

/// The threads and descriptors of this process, to show that none is left behind.
struct Footprint {
    static qsizetype count(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    }

    qsizetype threads = count("/proc/self/task");
    qsizetype descriptors = count("/proc/self/fd");

    bool isRestored() const
    {
        const Footprint now;
        return now.threads <= threads && now.descriptors <= descriptors;
    }
};

} // namespace qm::test
