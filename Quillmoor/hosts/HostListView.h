#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

namespace qm {

class HostListModel;
class Menu;
class ModelContext;
class SessionManager;

/// The Hosts screen: search, the local terminal, and the saved hosts by group. It follows the store by itself.
class HostListView : public QWidget {
    Q_OBJECT

public:
    HostListView(ModelContext& context, SessionManager& sessions, QWidget* parent = nullptr);

signals:
    /// The user wants the import from ~/.ssh.
    void importRequested();
    void helpRequested();

private:
    QLayout* makeToolbar();
    QWidget* makeEmptyState();
    QWidget* makeSections();

    void showMenu(const QModelIndex& index, QPoint globalPosition, Qt::Alignment edge);
    void fillHostMenu(Menu& menu, const QUuid& id, const QString& address);
    void fillSectionMenu(Menu& menu, const std::optional<QUuid>& groupID, const QList<QUuid>& hosts);

    void openHost(const QUuid& id);
    void openSFTP(const QUuid& id);
    void newHost();
    void editHost(const QUuid& id);
    void editGroup(const QUuid& id);

    ModelContext& m_context;
    SessionManager& m_sessions;
    HostListModel* m_model;
};

} // namespace qm
