#pragma once

#include "Quillmoor/app/RootView.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;

namespace qm::bench {

/// Runs the event loop for a while. Unlike the tests' waiting this never sleeps, so a flood runs at full speed.
void runFor(std::chrono::milliseconds duration);

/// Counts the frames that a widget paints.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget, std::function<void()> onPaint = {});

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    std::function<void()> m_onPaint;
};

/// A window of tabs to the rig's key host in which all but one run `yes` in the background, the load under which a
/// key must still show at once.
class FloodingTabs {
public:
    static constexpr int flooding = 30;

    FloodingTabs();
    ~FloodingTabs();

    RootView& window() { return *m_window; }
    /// Selects the host list and gives the focus to its search field.
    QLineEdit& focusSearch();
    /// Selects the tab that waits at its prompt and gives it the focus.
    TerminalSession& focusIdle();
    /// The frames that the flooding tabs have painted, all hidden.
    int hiddenFrames() const;

private:
    ModelContainer m_store;
    std::unique_ptr<RootView> m_window;
    TerminalSession* m_idle = nullptr;
    std::vector<std::unique_ptr<PaintCounter>> m_hiddenPaints;
};

} // namespace qm::bench
