/*
 * Watches the events of the whole application and picks out the keys meant for the active tab. Qt
 * first offers a key as a ShortcutOverride and then sends it as a press; actionFor() decides both
 * times, so the key is claimed and carried out by the same rule.
 */
#include "Quillmoor/tabs/KeyMonitor.h"

#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/ui/Sheet.h"
#include "Quillmoor/ui/Shortcuts.h"

#include <QApplication>
#include <QKeyEvent>

namespace qm {
namespace {

std::optional<FontStep> fontStepOf(const QKeyEvent& event)
{
    if (matches(event, Shortcut::FontLarger))
        return FontStep::larger;
    if (matches(event, Shortcut::FontSmaller))
        return FontStep::smaller;
    if (matches(event, Shortcut::FontReset))
        return FontStep::reset;
    return std::nullopt;
}

} // namespace

KeyMonitor::KeyMonitor(SessionManager& sessions, QWidget* window)
    : QObject(window),
      m_sessions(sessions),
      m_window(window)
{
    qApp->installEventFilter(this);
}

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    const bool isPress = event->type() == QEvent::KeyPress;
    if ((!isPress && event->type() != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    const auto action = actionFor(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    if (!action)
        return false;
    // Accepting the override keeps the key from the menus; it then comes again as a press.
    event->accept();
    // Run on the press only, or one key would act twice.
    if (isPress)
        action();
    return true;
}

std::function<void()> KeyMonitor::actionFor(const QWidget& receiver, const QKeyEvent& event) const
{
    Tab* tab = m_sessions.activeTab();
    // Keys of other windows go their usual way, and so do those of this window while a sheet is
    // attached to it.
    if (!tab || receiver.window() != m_window || attachedSheet(m_window))
        return {};
    // Font steps are looked at first, so a tab never gets these keys in actionForKey().
    if (const std::optional<FontStep> step = fontStepOf(event))
        return [tab, step] { tab->stepFontSize(*step); };
    return tab->actionForKey(event, receiver);
}

} // namespace qm
