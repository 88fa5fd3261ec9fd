#pragma once

#include "Quillmoor/selftest/CheckLog.h"
#include "Quillmoor/selftest/Config.h"

namespace qm {
class QuillmoorApp;
}

namespace qm::selftest {

/// The built-in end-to-end test, from the first check to the exit status.
class Run {
public:
    explicit Run(Config config);

    /// Opens the main window and runs the event loop until the report is written. The result is the exit status.
    int exec(QuillmoorApp& app);

private:
    const Config m_config;
    CheckLog m_log;
};

} // namespace qm::selftest
