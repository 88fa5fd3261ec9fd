#pragma once

#include "Quillmoor/tabs/Tab.h"

#include <QList>

namespace qm {

class FileBrowserSession;
class ModelContext;
class TerminalSession;
struct Host;

/// The tabs of one main window, their order and the selection. No selection means the Hosts home tab, which is not
/// among the tabs.
///
/// By itself it passes changed terminal settings and a wake from sleep on to its sessions.
class SessionManager : public QObject {
    Q_OBJECT

public:
    explicit SessionManager(ModelContext& context, QObject* parent = nullptr);

    ModelContext& context() const { return m_context; }

    /// The tab ids as they stand in the strip.
    const QList<QUuid>& order() const { return m_order; }
    /// Null for an unknown id. Keep the id, not the pointer: a tab is deleted soon after it has closed.
    Tab* tab(const std::optional<QUuid>& id) const;
    /// The tabs of one kind, in the order in which they were added.
    template <typename Kind>
    QList<Kind*> tabsOfKind() const
    {
        QList<Kind*> found;
        for (Tab* tab : m_tabs) {
            if (auto* ofKind = qobject_cast<Kind*>(tab))
                found << ofKind;
        }
        return found;
    }
    QList<TerminalSession*> sessions() const;
    QList<FileBrowserSession*> browsers() const;

    const std::optional<QUuid>& selection() const { return m_selection; }
    /// An unknown id changes nothing.
    void setSelection(std::optional<QUuid> id);
    Tab* activeTab() const { return tab(m_selection); }
    TerminalSession* activeSession() const;
    FileBrowserSession* activeBrowser() const;
    /// Selects the next or the previous tab, going round through the home tab.
    void cycle(bool forward);
    /// 0 is the home tab; a number beyond the last tab changes nothing.
    void selectTab(int number);

    /// Takes the tab in, behind the given one or else at the end. It is not selected.
    void add(std::unique_ptr<Tab> tab, const std::optional<QUuid>& after = {});
    /// These two add a session at the end, select it and connect it.
    TerminalSession& openTerminal(const Host& host);
    TerminalSession& openLocalTerminal();
    /// Adds a file tab at the end and selects it. Its right pane connects to the host, if one is given.
    FileBrowserSession& openBrowser(const Host* host = nullptr);
    /// Opens a copy right behind the tab and selects it.
    void duplicate(QUuid id);

    /// A tab with a running shell stays for a moment longer.
    void close(QUuid id);
    void closeOtherTabs(QUuid keep);
    /// Ends what every tab has running, for a window that goes away. The tabs stay.
    void teardownAll();

    void applySettingsToAll();
    void handleWake();

signals:
    /// A tab has come or gone.
    void orderChanged();
    void selectionChanged();

private:
    TerminalSession& open(std::unique_ptr<TerminalSession> session);
    void remove(const QUuid& id);

    ModelContext& m_context;
    QList<Tab*> m_tabs;
    QList<QUuid> m_order;
    std::optional<QUuid> m_selection;
};

} // namespace qm
