/*
 * Keeps the tabs in two lists that change together: one holds the objects as they were added, the
 * other their ids in strip order. Closing takes two steps: the tab first ends its own work, then
 * its completion calls remove(), which drops it from both lists, defers its deletion and moves the
 * selection on. Listeners follow through orderChanged and selectionChanged.
 */
#include "Quillmoor/tabs/SessionManager.h"

#include "Quillmoor/settings/Settings.h"
#include "QuillmoorPlatform/power/WakeObserver.h"

namespace qm {

SessionManager::SessionManager(ModelContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    connect(new WakeObserver(this), &WakeObserver::didWake, this, &SessionManager::handleWake);

    using namespace settings;
    const Setting appearance[] = {terminalTheme, terminalFontSize, windowOpacity,  highlightEnabled,
                                  highlightIP,   highlightStatus,  highlightPaths, highlightNumbers};
    for (const Setting& setting : appearance)
        setting.observe(this, [this] { applySettingsToAll(); });
}

Tab* SessionManager::tab(const std::optional<QUuid>& id) const
{
    // An empty optional equals no id, so a missing selection yields null here.
    const auto found = std::ranges::find_if(m_tabs, [&](const Tab* tab) { return tab->id() == id; });
    return found != m_tabs.end() ? *found : nullptr;
}

void SessionManager::setSelection(std::optional<QUuid> id)
{
    if (id == m_selection || (id && !tab(id)))
        return;
    m_selection = id;
    emit selectionChanged();
}

void SessionManager::cycle(bool forward)
{
    const auto count = int(m_order.size()) + 1;
    // The home tab is number 0. With three tabs there are four places: backward from home gives (0
    // + 3) % 4 = 3, the last tab, and forward from 3 gives 0.
    const int number = m_selection ? int(m_order.indexOf(*m_selection)) + 1 : 0;
    selectTab((number + (forward ? 1 : count - 1)) % count);
}

void SessionManager::selectTab(int number)
{
    if (number == 0)
        setSelection(std::nullopt);
    else if (number <= m_order.size())
        setSelection(m_order[number - 1]);
}

void SessionManager::add(std::unique_ptr<Tab> tab, const std::optional<QUuid>& after)
{
    const QUuid id = tab->id();
    connect(tab.get(), &Tab::closeRequested, this, [this, id] { close(id); });
    tab->setParent(this);
    m_tabs << tab.release();

    // An id that is not in the strip gives -1 as well, and the tab goes to the end.
    const qsizetype anchor = after ? m_order.indexOf(*after) : -1;
    m_order.insert(anchor < 0 ? m_order.size() : anchor + 1, id);
    emit orderChanged();
}

void SessionManager::open(std::unique_ptr<Tab> tab)
{
    const QUuid id = tab->id();
    // This has to come first, since setSelection() ignores an id that is not among the tabs.
    add(std::move(tab));
    setSelection(id);
}

void SessionManager::duplicate(QUuid id)
{
    const Tab* original = tab(id);
    std::unique_ptr<Tab> copy = original ? original->duplicate() : nullptr;
    if (!copy)
        return;
    const QUuid copyID = copy->id();
    add(std::move(copy), id);
    setSelection(copyID);
}

void SessionManager::close(QUuid id)
{
    if (Tab* closing = tab(id)) {
        // The completion may come after the manager is gone, hence the guarded pointer.
        closing->close([self = QPointer(this), id] {
            if (self)
                self->remove(id);
        });
    }
}

void SessionManager::closeOtherTabs(QUuid keep)
{
    // Runs over a copy, because a tab that finishes at once is taken out of m_order during the
    // loop.
    for (const QUuid& id : QList(m_order)) {
        if (id != keep)
            close(id);
    }
}

void SessionManager::remove(const QUuid& id)
{
    Tab* closed = tab(id);
    if (!closed)
        return;
    const qsizetype index = m_order.indexOf(id);
    m_order.removeAt(index);
    m_tabs.removeOne(closed);
    // Not at once: this may be running within one of the tab's own signals.
    closed->deleteLater();

    // The index is now that of the right-hand neighbour. Closing the second of three gives min(2,
    // 2) = 2, the former third; closing the only tab gives min(1, 0) = 0, home.
    if (m_selection == id)
        selectTab(int(std::min(index + 1, m_order.size())));
    emit orderChanged();
}

void SessionManager::teardownAll()
{
    for (Tab* open : std::as_const(m_tabs))
        open->teardown();
}

void SessionManager::applySettingsToAll()
{
    for (Tab* each : QList(m_tabs))
        each->applySettings();
}

void SessionManager::handleWake()
{
    for (Tab* each : QList(m_tabs))
        each->handleWake();
}

} // namespace qm
