#pragma once

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace qm {

class SessionManager;
class Tab;
class TabButton;

/// The bar across the top of a main window: room for the window's buttons, the Hosts tab, the button for a new file
/// tab, then the open tabs. It leaves mouse events on its empty area to the window.
///
/// Tabs that do not fit get narrower; when that is not enough, those around the selected one are shown, and a
/// menu offers all.
class TabStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 40;

    /// The button for a new file tab calls newBrowser.
    TabStrip(SessionManager& sessions, std::function<void()> newBrowser, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void followOrder();
    TabButton* makeButton(const Tab& tab);
    void offerAllTabs();
    void arrange();
    void arrangeTabs(int left, int room);

    SessionManager& m_sessions;
    TabButton* m_hosts;
    TabButton* m_newBrowser;
    QWidget* m_separator;
    QAbstractButton* m_overflow;
    QHash<QUuid, TabButton*> m_buttons;
    qsizetype m_firstShown = 0;
};

} // namespace qm
