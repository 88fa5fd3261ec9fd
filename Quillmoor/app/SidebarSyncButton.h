#pragma once

#include <QWidget>

namespace qm {

class SyncMonitor;

/// The foot of the sidebar: the manual sync button and the short state of sync below it.
class SidebarSyncButton : public QWidget {
public:
    explicit SidebarSyncButton(SyncMonitor& monitor);
};

} // namespace qm
