#pragma once

#include "Quillmoor/keyviews/KnownHostList.h"

#include <QWidget>

namespace qm {

class EmptyState;
class KnownHostCards;
class Label;
class ModelContext;
class SearchField;
class SymbolLabel;

/// The Known Hosts screen: finds trusted host keys, marks those that contradict each other, and deletes them. It
/// follows the store by itself.
class KnownHostsView : public QWidget {
    Q_OBJECT

public:
    explicit KnownHostsView(ModelContext& context, QWidget* parent = nullptr);

private:
    QLayout* header();
    void reload();
    void applySearch();

    void showMenu(const KnownHost& entry, const QPoint& globalPosition);
    void confirmDeletion(const QUuid& id);
    void deleteConfirmed(const QUuid& id);

    ModelContext& m_context;
    KnownHostList m_list;
    Label* m_count;
    SearchField* m_search;
    SymbolLabel* m_conflictText;
    QWidget* m_conflictBanner;
    KnownHostCards* m_cards;
    QWidget* m_scroller;
    EmptyState* m_empty;
};

} // namespace qm
