#pragma once

#include "Quillmoor/files/PaneSide.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace qm {

class FileBrowserSession;
class FilePaneView;
class Sheet;

/// The content of a file tab: the two panes, the message banner and the transfers. While it is shown it keeps one
/// sheet open for the session's requests, one after the other.
class FileBrowserView : public QWidget {
public:
    explicit FileBrowserView(FileBrowserSession& browser);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    FilePaneView* viewOf(PaneSide side) const { return side == PaneSide::left ? m_left : m_right; }
    QWidget* makeBanner();
    void followState(PaneSide side);
    void followActiveSide();
    void aimFocus();
    void followRequests();
    void closeSheet();

    FileBrowserSession& m_browser;
    FilePaneView* m_left;
    FilePaneView* m_right;
    QPointer<Sheet> m_sheet;
    QUuid m_shownRequest;
};

} // namespace qm
