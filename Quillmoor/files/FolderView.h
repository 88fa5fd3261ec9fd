#pragma once

#include <QWidget>

namespace qm {

class FileBrowserSession;
class FilePane;

/// A pane that is ready: its source, filter and actions, the path, the rows, and a line that counts them.
class FolderView : public QWidget {
public:
    FolderView(FileBrowserSession& browser, FilePane& pane);

private:
    QWidget* makeHeader(FileBrowserSession& browser);
    QWidget* makeStatusLine();

    FilePane& m_pane;
};

} // namespace qm
