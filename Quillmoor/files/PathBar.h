#pragma once

#include <QWidget>

class QBoxLayout;

namespace qm {

class FilePane;

/// The buttons for going back, forward, up and home, and the last folders of a pane's path.
class PathBar : public QWidget {
public:
    explicit PathBar(FilePane& pane);

private:
    void showCrumbs();

    FilePane& m_pane;
    QBoxLayout* m_crumbs;
    QByteArray m_shownPath;
};

} // namespace qm
