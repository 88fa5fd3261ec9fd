#pragma once

#include <QWidget>

namespace qm {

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
};

} // namespace qm
