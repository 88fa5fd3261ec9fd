#pragma once

#include "Quillmoor/hostrules/HostOrder.h"
#include "Quillmoor/store/RecordSet.h"

#include <QAbstractListModel>
#include <QTimer>

#include <chrono>
#include <vector>

namespace qm {

class ModelContext;

/// The lines of the host list: for each group, and then for the hosts without one, a header and the hosts that match
/// the search, or a hint in their place. It follows the store.
class HostListModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Section {
        std::optional<HostGroup> group;
        /// Those that match the search, in order.
        QList<const Host*> hosts;

        std::optional<QUuid> groupID() const { return group ? std::optional(group->id) : std::nullopt; }
    };

    /// Its pointers are valid until the model is reset.
    struct Line {
        enum class Kind { header, host, hint };

        Kind kind;
        const Section* section;
        const Host* host = nullptr;
    };

    explicit HostListModel(const ModelContext& context, QObject* parent = nullptr);

    const ModelContext& context() const { return m_context; }
    /// Whether the store holds any, whatever the search.
    bool hasHosts() const { return !m_hosts.isEmpty(); }

    /// Keeps the hosts whose name, address, user, group or one of whose tags contains the text.
    void setSearchText(const QString& text);

    const Line& line(const QModelIndex& index) const { return m_lines.at(index.row()); }
    /// Invalid when the host is not shown.
    QModelIndex indexOf(const QUuid& hostID) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void searched();

private:
    void follow(const QList<RecordChange>& changes);
    void takePending();
    bool takeIn(const QList<RecordChange>& changes, std::vector<qsizetype>& changedRows);
    void forgetSearchTexts(const QList<RecordChange>& changes, const std::vector<qsizetype>& changedRows);
    void reload();
    void arrange();
    bool matchesSearch(qsizetype host);
    void appendLines(const Section& section);

    const ModelContext& m_context;
    QString m_query;
    /// As the store holds them, in its order. Only a full reload shares the store's copy: the store then makes one of
    /// its own at its next write.
    QList<Host> m_hosts;
    /// The places in m_hosts, in the order of the list.
    HostOrdering m_order;
    /// What a search looks through for each host, at its place in m_hosts; made by the first search that needs it, and
    /// empty while there is none.
    QStringList m_searchTexts;
    std::vector<Section> m_sections;
    std::vector<Line> m_lines;
    /// How long the last arranging took.
    std::chrono::milliseconds m_arranging{0};
    /// The changes that the list has yet to take in, and when it does.
    QList<RecordChange> m_pending;
    QTimer m_following;
};

} // namespace qm
