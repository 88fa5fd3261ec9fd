#pragma once

#include <QWidget>

namespace qm {

class FileBrowserSession;

/// One row for each transfer of a file tab. Without any it has no height.
class TransferBar : public QWidget {
public:
    explicit TransferBar(FileBrowserSession& browser);

private:
    void showJobs();

    FileBrowserSession& m_browser;
};

} // namespace qm
