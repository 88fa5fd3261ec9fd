#pragma once

#include "Quillmoor/ui/Sheet.h"

namespace qm {

class FileBrowserSession;
class FileTextView;
struct FileViewerState;

/// Shows the file of a tab's viewer, which must exist. Escape and F3 ask the session to close it.
class FileViewerSheet : public Sheet {
public:
    FileViewerSheet(QWidget* owner, FileBrowserSession& browser);

private:
    QLayout* makeHeader(const FileViewerState& viewer);
    void showContent(const FileViewerState& viewer);

    QBoxLayout* m_content;
    QWidget* m_search = nullptr;
    FileTextView* m_text = nullptr;
};

} // namespace qm
