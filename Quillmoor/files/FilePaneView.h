#pragma once

#include <QWidget>

namespace qm {

class FileBrowserSession;
class FilePane;

/// One side of a file tab: a bar that shows whether it is the active one, and what the pane's state calls for.
class FilePaneView : public QWidget {
public:
    FilePaneView(FileBrowserSession& browser, FilePane& pane);

    /// Replaces the content by that of the pane's present state.
    void showState();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* makeContent();

    FileBrowserSession& m_browser;
    FilePane& m_pane;
};

} // namespace qm
