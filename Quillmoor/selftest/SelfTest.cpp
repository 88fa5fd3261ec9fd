/*
 * Operates the application as a user would and logs what comes of it. Mouse actions go through
 * reach(), which polls until a control can take a click, and then hand its centre to Input; key
 * actions first wait for a window that has the focus. record() turns the outcome of such a task
 * into a check. The main window is held weakly, and mainWindow() throws once it is closed, which
 * ends a step that still needs it.
 */
#include "Quillmoor/selftest/SelfTest.h"

#include "Quillmoor/app/RootView.h"
#include "Quillmoor/selftest/CheckLog.h"
#include "Quillmoor/selftest/Input.h"
#include "Quillmoor/selftest/Pictures.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/ui/Sheet.h"

#include <QApplication>
#include <QTextBoundaryFinder>

namespace qm::selftest {

namespace {

using SelfTestFrames::Control;

QWidget* widgetAtCentre(const Control& control)
{
    QWidget* window = control.widget->window();
    QWidget* child = window->childAt(control.frame.center());
    // childAt() finds nothing where the window's own surface lies bare; the window itself is hit
    // there.
    return child ? child : window;
}

/// A user's click also brings the focus to its window. Arriving later, the focus would close a menu that has opened.
bool obtainsFocus(QWidget* window)
{
    if (window == QApplication::activeWindow() || window == QApplication::activePopupWidget())
        return true;
    // This only asks for the focus. The answer is false for now, and the next poll in reach() sees
    // whether it has arrived.
    window->activateWindow();
    return false;
}

bool takesClicks(const Control& control)
{
    // A sheet attached to the window blocks it, however visible the control still is.
    if (!control.isVisible || !control.isEnabled || attachedSheet(control.widget->window()))
        return false;
    const QWidget* hit = widgetAtCentre(control);
    // The hit widget may be the control itself, a child inside it or a parent around it;
    // isAncestorOf() is also true for the widget itself. Something else lying over the centre
    // fails both tests.
    return control.widget->isAncestorOf(hit) || hit->isAncestorOf(control.widget);
}

} // namespace

SelfTest::SelfTest(const Config& config, CheckLog& log, QuillmoorApp& app, RootView& window)
    : m_config(config),
      m_log(log),
      m_app(app),
      m_context(window.sessions().context()),
      m_window(&window)
{
}

bool SelfTest::hasWindow() const
{
    // The pointer becomes null when the window is destroyed. A window that is merely hidden counts
    // as closed too.
    return m_window && m_window->isVisible();
}

void SelfTest::requireWindow() const
{
    if (!hasWindow())
        throw Error("kein Fenster");
}

RootView& SelfTest::mainWindow() const
{
    requireWindow();
    // The cast holds because the constructor accepts nothing but a RootView.
    return static_cast<RootView&>(*m_window);
}

SessionManager& SelfTest::manager() const
{
    return mainWindow().sessions();
}

QDialog* SelfTest::sheet() const
{
    return attachedSheet(&mainWindow());
}

std::optional<Host> SelfTest::findHost(const QString& name) const
{
    const QList<Host> hosts = m_context.all<Host>();
    const auto found = std::ranges::find(hosts, name, &Host::name);
    return found == hosts.end() ? std::nullopt : std::optional(*found);
}

Host SelfTest::host(const QString& name) const
{
    if (const std::optional<Host> found = findHost(name))
        return *found;
    throw Error("Host " + name + " fehlt");
}

void SelfTest::log(const QString& line)
{
    m_log.log(line);
}

void SelfTest::note(const QString& text)
{
    log("       " + text);
}

bool SelfTest::check(const QString& name, bool ok, const QString& detail)
{
    m_log.check(name, ok, detail);
    return ok;
}

// The parameters are taken by value so that they live in the coroutine and survive the wait.
QCoro::Task<bool> SelfTest::record(QString name, QCoro::Task<bool> outcome, std::function<QString()> detail)
{
    const bool ok = co_await outcome;
    // The detail is asked for only after a failure, so it describes the state at the end of the
    // wait.
    co_return check(name, ok, ok ? QString() : detail());
}

QCoro::Task<std::optional<Control>> SelfTest::reach(QString identifier)
{
    std::optional<Control> control;
    QRect lastFrame;
    // Seen twice in one place, it is laid out.
    const bool isReached = co_await waitUntil([&] {
        // Thrown from within the poll, this ends the wait at once when the window closes, instead
        // of after the full limit.
        requireWindow();
        control = SelfTestFrames::find(identifier);
        const bool isReady = control && takesClicks(*control) && obtainsFocus(control->widget->window());
        const QRect frame = isReady ? control->frame : QRect();
        // exchange() stores this frame and returns the one before. A button first seen at (10,10)
        // is compared with the empty frame and fails; seen there again at the next poll, it
        // matches. Any reading that is not ready stores an empty frame and so starts the count
        // afresh, and isValid() keeps two empty frames from passing as a match.
        return std::exchange(lastFrame, frame) == frame && frame.isValid();
    });
    if (isReached)
        co_return control;
    // The control still holds the last lookup, which tells one that exists but cannot be used from
    // one that is missing.
    note("(Element " + identifier + (control ? " nicht bedienbar)" : " nicht gefunden)"));
    co_return std::nullopt;
}

QCoro::Task<bool> SelfTest::clickWith(Qt::MouseButton button, QString identifier, int count)
{
    const std::optional<Control> control = co_await reach(identifier);
    if (!control)
        co_return false;
    const QPoint point = control->frame.center();
    note(QString("Klick %1 bei (%2,%3) trifft %4")
             .arg(identifier, QString::number(point.x()), QString::number(point.y()),
                  widgetAtCentre(*control)->metaObject()->className()));
    co_await Input::click(control->widget->window(), point, button, count);
    co_return true;
}

QCoro::Task<bool> SelfTest::click(QString identifier, int count)
{
    return clickWith(Qt::LeftButton, std::move(identifier), count);
}

QCoro::Task<bool> SelfTest::rightClick(QString identifier)
{
    return clickWith(Qt::RightButton, std::move(identifier), 1);
}

QCoro::Task<bool> SelfTest::checkClick(QString name, QString identifier, int count)
{
    return record(std::move(name), click(std::move(identifier), count), [] { return QString(); });
}

QCoro::Task<bool> SelfTest::drag(QString source, QString target, Qt::KeyboardModifiers modifiers)
{
    // The source is reached second, because the press lands there: its place and the focus of its
    // window are then the ones confirmed last.
    const std::optional<Control> to = co_await reach(target);
    const std::optional<Control> from = co_await reach(source);
    if (!from || !to)
        co_return false;
    co_await Input::drag(from->widget->window(), from->frame.center(), to->frame.center(), modifiers);
    co_return true;
}

QCoro::Task<bool> SelfTest::press(QKeyCombination keys)
{
    const bool hasFocus = co_await waitUntil([] { return Input::keyWindow() != nullptr; });
    if (hasFocus)
        Input::press(Input::keyWindow(), keys);
    else
        note("(kein Fenster hat den Fokus)");
    co_return hasFocus;
}

QCoro::Task<bool> SelfTest::typeWhile(std::function<bool()> hasFocus, QString text)
{
    // The result can be ignored, since the loop asks for the focus again before each character.
    co_await waitUntil([&] { return hasFocus(); });
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    // Goes by graphemes, so a letter and its combining accent are sent as one. For "ab", start 0
    // and the boundary 1 give "a", then position() is 1 and gives "b". An empty text sends nothing
    // and succeeds even without the focus.
    for (qsizetype start = 0; start < text.size(); start = characters.position()) {
        // Any character may move the focus elsewhere. What has been typed up to then stays.
        if (!hasFocus()) {
            note("(Eingabe ohne Fokus abgebrochen)");
            co_return false;
        }
        Input::type(Input::keyWindow(), text.mid(start, characters.toNextBoundary() - start));
    }
    co_return true;
}

QCoro::Task<bool> SelfTest::type(QString text)
{
    return typeWhile([] { return Input::keyWindow() != nullptr; }, std::move(text));
}

QCoro::Task<bool> SelfTest::typeInto(QString identifier, QString text)
{
    // The identifier is copied into the lambda, because typeInto() returns while the task is still
    // waiting and its parameter goes with it. The control is looked up afresh on each call.
    const auto hasFocus = [identifier] {
        const auto control = SelfTestFrames::find(identifier);
        return control && control->widget->hasFocus() && control->widget->window() == Input::keyWindow();
    };
    return typeWhile(hasFocus, std::move(text));
}

QCoro::Task<bool> SelfTest::escapeFromSheet()
{
    // Without this, a sheet that was never open would count as one that has gone.
    if (!sheet())
        co_return false;
    co_await press(Qt::Key_Escape);
    co_return co_await waitUntil([&] { return !sheet(); });
}

QCoro::Task<bool> SelfTest::chooseMenuItem(int position)
{
    const bool isOpen = co_await waitUntil([] { return QApplication::activePopupWidget() != nullptr; });
    if (!isOpen) {
        note("(kein Menü offen)");
        co_return false;
    }
    // Position 2 sends Down, Down, Return; position 0 sends Return alone.
    for (int step = 0; step < position; ++step)
        co_await press(Qt::Key_Down);
    co_return co_await press(Qt::Key_Return);
}

QCoro::Task<bool> SelfTest::activate(QPointer<QWidget> window)
{
    bringForward(window);
    // The window may be destroyed during the wait. Testing it first keeps a null window from
    // matching when no window is active.
    co_return co_await waitUntil([&] { return window && QApplication::activeWindow() == window; });
}

void SelfTest::screenshot(const QString& step)
{
    screenshotWindow(mainWindow(), step);
}

void SelfTest::screenshotWindow(QWidget& window, const QString& step)
{
    pictureOf(window).save(m_config.outDir + '/' + step + ".png");
}

void SelfTest::screenshotSheet(const QString& step)
{
    if (QDialog* shown = sheet())
        screenshotWindow(*shown, step);
    else
        note("(kein Sheet für " + step + ")");
}

} // namespace qm::selftest
