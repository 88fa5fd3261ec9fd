#pragma once

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/files/FileTextView.h"
#include "tests/support/Support.h"

#include <QElapsedTimer>

namespace qm::test {

/// The text view of a viewer on the screen, and the longest time for which the window did not answer on the way.
struct ShownViewer {
    FileTextView* view = nullptr;
    std::chrono::milliseconds longestStall{};
};

/// Opens the viewer for the cursor entry of the tab's left pane and waits until its text is on the screen and has been
/// resized once. No view when that does not happen within the limit.
inline ShownViewer showViewer(FileBrowserSession& browser, std::chrono::milliseconds limit)
{
    ShownViewer shown;
    bool isShown = false;
    browser.viewFile(PaneSide::left);
    shown.longestStall = longestStallUntil(
        [&] {
            shown.view = browser.view()->window()->findChild<FileTextView*>();
            return shown.view && shown.view->isVisible();
        },
        isShown, limit);
    if (!isShown)
        return {};
    QElapsedTimer resizing;
    resizing.start();
    QWidget* window = shown.view->window();
    window->resize(window->size() + QSize(37, 0));
    QCoreApplication::sendPostedEvents();
    window->repaint();
    shown.longestStall = std::max(shown.longestStall, std::chrono::milliseconds(resizing.elapsed()));
    return shown;
}

} // namespace qm::test
