#pragma once

#include "Quillmoor/store/Records.h"
#include "tests/support/TestServer.h"

#include <QTemporaryDir>

#include <chrono>
#include <optional>

namespace qm {
class RootView;
} // namespace qm

namespace qm::test {

/// What this process holds: threads, open descriptors and resident memory.
struct Usage {
    qsizetype threads = 0;
    qsizetype descriptors = 0;
    /// The anonymous pages only, after unused heap has gone back to the system: pages of libraries and fonts come from
    /// disk as code runs for the first time, and they are no memory that a tab holds. Each thread may get a heap of its
    /// own, up to the program's limit, and each keeps a few pages.
    double residentMebibytes = 0;
    /// What has been allocated and not yet freed.
    double heapMebibytes = 0;

    static Usage now();
    QString description() const;
    /// The names of the threads and what the descriptors lead to, to tell what has been left behind.
    static QString holders();
};

/// A working day in one main window, over and over: thirty tabs open, log in by key, password or not at all, copy a
/// file each from the file tabs, lose a server and get it back, and close again. Throws when a step does not happen.
class DayOfUse {
public:
    static constexpr int tabs = 30;

    explicit DayOfUse(RootView& window);

    /// One round; then the process's usage, once its threads and descriptors are down to the goal's or a while has
    /// passed.
    Usage round(const std::optional<Usage>& goal = {});

private:
    RootView& m_window;
    TestServer m_server;
    Host m_keyHost;
    Host m_serverHost;
    Host m_passwordHost;
    QTemporaryDir m_localFolder;
    int m_round = 0;
};

/// Waits for the condition, or throws the text.
void expect(const std::function<bool()>& condition, const QString& failure,
            std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace qm::test
