/*
 * Builds the window of flooding tabs and the helpers that measure it. The constructor logs in to
 * all sessions, sets one aside as idle and starts `yes` in the others, with a paint counter on
 * each. The focus methods then bring either the host list or the idle tab to the front, which
 * keeps the flooding terminals hidden while their paints are summed up.
 */
#include "bench/FloodingTabs.h"

#include "Quillmoor/ui/Appearance.h"
#include "Quillmoor/ui/SearchField.h"

#include <QEventLoop>
#include <QTest>

namespace qm::bench {

using namespace test;

void runFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

PaintCounter::PaintCounter(QWidget& widget, std::function<void()> onPaint) : m_onPaint(std::move(onPaint))
{
    widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        ++count;
        if (m_onPaint)
            m_onPaint();
    }
    // The event goes on to the widget, which therefore still paints.
    return false;
}

FloodingTabs::FloodingTabs()
{
    installAppearance();
    const Host host = addTrustedHost(Rig::keyHost(), m_store.mainContext());
    m_window = std::make_unique<RootView>(m_store.mainContext());
    m_window->resize(1100, 700);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        throw Error("the window did not show");

    // One after the other, as the server takes only so many logins at once.
    std::vector<TerminalSession*> sessions;
    // With <= this opens 31 sessions: 30 to flood and one more, the last, to stay idle.
    for (int count = 0; count <= flooding; ++count) {
        TerminalSession& session = TerminalSession::open(m_window->sessions(), host);
        if (!shows(session, "$"))
            throw Error("no prompt: " + session.state().description());
        sessions.push_back(&session);
    }
    m_idle = sessions.back();
    sessions.pop_back();
    for (TerminalSession* session : sessions) {
        // Starts only after every login is through, so the flood cannot hold up a prompt. The
        // counters come this late too, so frames painted during the logins are not counted.
        session->terminal().sendText("yes\r");
        m_hiddenPaints.push_back(std::make_unique<PaintCounter>(session->terminal()));
    }
}

FloodingTabs::~FloodingTabs()
{
    // Ends the sessions while the window, the store and the counters still exist. The members go
    // only afterwards, in reverse order of declaration.
    m_window->sessions().teardownAll();
}

QLineEdit& FloodingTabs::focusSearch()
{
    m_window->sessions().setSelection(std::nullopt);
    runFor(2s);
    const QList<SearchField*> fields = m_window->findChildren<SearchField*>();
    // The window may hold several search fields, and a hidden one would neither take keys nor
    // paint.
    const auto shown = std::ranges::find_if(fields, &QWidget::isVisible);
    if (shown == fields.end())
        throw Error("the host list shows no search field");
    (*shown)->setFocus();
    return **shown;
}

TerminalSession& FloodingTabs::focusIdle()
{
    m_window->sessions().setSelection(m_idle->id());
    // Lets the switch of tabs settle before the focus is set and keys are timed.
    runFor(1s);
    m_idle->terminal().setFocus();
    return *m_idle;
}

int FloodingTabs::hiddenFrames() const
{
    int frames = 0;
    for (const auto& counter : m_hiddenPaints)
        frames += counter->count;
    return frames;
}

} // namespace qm::bench
