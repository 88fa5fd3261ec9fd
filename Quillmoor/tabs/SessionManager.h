#pragma once

#include "Quillmoor/tabs/Tab.h"

#include <QList>

namespace qm {

class ModelContext;

/// The tabs of one main window, their order and the selection. No selection means the Hosts home tab, which is not
/// among the tabs.
///
/// By itself it passes changed terminal settings and a wake from sleep on to its tabs.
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

    const std::optional<QUuid>& selection() const { return m_selection; }
    /// An unknown id changes nothing.
    void setSelection(std::optional<QUuid> id);
    Tab* activeTab() const { return tab(m_selection); }
    /// The selected tab if it is of this kind.
    template <typename Kind>
    Kind* activeTabOfKind() const
    {
        return qobject_cast<Kind*>(activeTab());
    }
    /// Selects the next or the previous tab, going round through the home tab.
    void cycle(bool forward);
    /// 0 is the home tab; a number beyond the last tab changes nothing.
    void selectTab(int number);

    /// Takes the tab in, behind the given one or else at the end. It is not selected.
    void add(std::unique_ptr<Tab> tab, const std::optional<QUuid>& after = {});
    /// Takes the tab in at the end and selects it.
    void open(std::unique_ptr<Tab> tab);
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
    void remove(const QUuid& id);

    ModelContext& m_context;
    QList<Tab*> m_tabs;
    QList<QUuid> m_order;
    std::optional<QUuid> m_selection;
};

} // namespace qm
