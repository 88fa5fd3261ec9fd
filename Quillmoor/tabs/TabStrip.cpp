/*
 * Keeps one button for each open tab and lays out the bar by hand. A changed order goes through
 * followOrder(), which matches the buttons to the tabs; a new selection, label, size or window
 * state goes straight to arrange(). That places the fixed items and lets arrangeTabs() narrow the
 * tabs, choose the run to show and spread the space left over. The overflow button appears when
 * some tab's button is hidden.
 */
#include "Quillmoor/tabs/TabStrip.h"

#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/tabs/TabButton.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Menu.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QEvent>
#include <QPainter>

#include <numeric>

namespace qm {
namespace {

constexpr int windowButtonsWidth = 80;
constexpr int fullScreenInset = 4;
constexpr int margin = 8;
constexpr int spacing = 4;
constexpr int narrowestTab = 110;
/// Stays free even when the strip is full, to drag the window by and for the menu of all tabs.
constexpr int handleWidth = 40;

/// Centres the item vertically and gives the place of the next.
int place(QWidget* item, int left, QSize size)
{
    // A button 26 pixels high lands at (40 - 26) / 2 = 7 from the top.
    item->setGeometry(QRect(QPoint(left, (TabStrip::barHeight - size.height()) / 2), size));
    return left + size.width() + spacing;
}

/// Takes from the widest until all fit, or none can get narrower.
QList<int> fitted(QList<int> widths, int room)
{
    // Counts one spacing for each tab, the last included, just as place() moves on.
    const auto needed = [&] { return std::accumulate(widths.begin(), widths.end(), int(widths.size()) * spacing); };
    // Lowers a common cap pixel by pixel. Widths 200 and 120 in a room of 260 end as 132 and 120,
    // since 252 + 8 = 260. A tab that is narrower than narrowestTab by nature keeps its width. The
    // list must not be empty, as it has no maximum then.
    for (int cap = std::ranges::max(widths) - 1; cap >= narrowestTab && needed() > room; --cap) {
        for (int& width : widths)
            width = std::min(width, cap);
    }
    return widths;
}

/// Widens the tabs from first to last one pixel at a time, up to their natural widths, while room is left.
void share(QList<int>& widths, const QList<int>& natural, qsizetype first, qsizetype last, int room)
{
    int spare = room - int(last + 1 - first) * spacing;
    for (qsizetype index = first; index <= last; ++index)
        spare -= widths[index];
    // Going round in single pixels shares the room evenly. Widths 110 and 110 with natural 150 and
    // 115 in a room of 240 leave 240 - 8 - 220 = 12 to spare: both grow to 115, then the first
    // alone to 117. A round in which nothing grew ends the loop though room is left.
    for (bool grew = true; grew && spare > 0;) {
        grew = false;
        for (qsizetype index = first; index <= last && spare > 0; ++index) {
            if (widths[index] < natural[index]) {
                ++widths[index];
                --spare;
                grew = true;
            }
        }
    }
}

} // namespace

TabStrip::TabStrip(SessionManager& sessions, std::function<void()> newBrowser, QWidget* parent)
    : QWidget(parent),
      m_sessions(sessions),
      m_hosts(new TabButton(
          {.identifier = "tab.hosts", .title = Tr::tr("Hosts"), .symbol = "square.grid.2x2"},
          [&sessions] { sessions.setSelection(std::nullopt); }, nullptr, this)),
      m_newBrowser(new TabButton({.identifier = "tab.sftp.new",
                                  .title = Tr::tr("SFTP"),
                                  .toolTip = Tr::tr("Neuer SFTP-Tab: links dieser Mac, rechts ein Host"),
                                  .symbol = "folder"},
                                 std::move(newBrowser), nullptr, this)),
      m_separator(new Divider(Qt::Vertical, withOpacity(Palette::white, 0.12))),
      m_overflow(identify(new IconButton("chevron.down", Tr::tr("Alle Tabs"), [this] { offerAllTabs(); }),
                          "tabstrip.overflow"))
{
    setFixedHeight(barHeight);
    // The other tabs have their keys; a new file tab has none but this.
    m_newBrowser->setFocusPolicy(Qt::TabFocus);
    m_separator->setParent(this);
    m_overflow->setParent(this);
    m_overflow->setFocusPolicy(Qt::NoFocus);
    connect(&sessions, &SessionManager::orderChanged, this, &TabStrip::followOrder);
    connect(&sessions, &SessionManager::selectionChanged, this, &TabStrip::arrange);
    // The manager may hold tabs already, and these get their buttons here.
    followOrder();
}

void TabStrip::followOrder()
{
    // keys() returns a copy, so taking entries out does not disturb the loop.
    for (const QUuid& id : m_buttons.keys()) {
        if (!m_sessions.tab(id)) {
            // Taken out of the hash before it is hidden, or arrange() would count it as a tab that
            // does not fit. Deletion waits because the close may have started in this button's own
            // handler.
            TabButton* button = m_buttons.take(id);
            button->hide();
            button->deleteLater();
        }
    }
    for (const QUuid& id : m_sessions.order()) {
        if (!m_buttons.contains(id))
            m_buttons.insert(id, makeButton(*m_sessions.tab(id)));
    }
    arrange();
}

TabButton* TabStrip::makeButton(const Tab& tab)
{
    // The handlers keep the id and not the tab, so a late call for a closed tab finds nothing and
    // does no harm.
    const QUuid id = tab.id();
    const auto close = [this, id] { m_sessions.close(id); };
    auto* button = new TabButton(
        tab.label(), [this, id] { m_sessions.setSelection(id); }, close, this);
    // With the button as context the connection ends when the button is deleted, and it ends with
    // the tab as its sender too. A new title can change the natural width, hence the new
    // arrangement.
    connect(&tab, &Tab::labelChanged, button, [this, button, &tab] {
        button->setLabel(tab.label());
        arrange();
    });
    setContextMenu(button, [this, id, close](Menu& menu) {
        menu.addItem(Tr::tr("Duplizieren"), [this, id] { m_sessions.duplicate(id); });
        menu.addSeparator();
        menu.addItem(Tr::tr("Schließen"), close);
        menu.addItem(Tr::tr("Andere Tabs schließen"), [this, id] { m_sessions.closeOtherTabs(id); })
            ->setEnabled(m_sessions.order().size() > 1);
    });
    return button;
}

void TabStrip::offerAllTabs()
{
    auto* menu = new Menu(this);
    for (const QUuid& id : m_sessions.order()) {
        QAction* item = menu->addItem(m_sessions.tab(id)->label().title, [this, id] { m_sessions.setSelection(id); });
        item->setCheckable(true);
        item->setChecked(id == m_sessions.selection());
    }
    menu->popUpOnceBelow(m_overflow);
}

void TabStrip::arrange()
{
    m_hosts->setSelected(!m_sessions.selection());
    // The tabs start further left in full screen: at 4 + 8 = 12 instead of 80 + 8 = 88.
    int left = (window()->isFullScreen() ? fullScreenInset : windowButtonsWidth) + margin;
    left = place(m_hosts, left, m_hosts->sizeHint());
    left = place(m_newBrowser, left, m_newBrowser->sizeHint());
    left = place(m_separator, left + spacing, {1, 16}) + spacing;
    // arrangeTabs() needs at least one tab, for the maximum in fitted() and for its indexes.
    if (!m_sessions.order().isEmpty())
        arrangeTabs(left, width() - handleWidth - left);
    place(m_overflow, width() - m_overflow->width() - spacing, m_overflow->size());
    // isHidden() tells what was set on the button itself. isVisible() would also be false while
    // the window is not shown yet.
    m_overflow->setVisible(std::ranges::any_of(m_buttons, &QWidget::isHidden));
}

void TabStrip::arrangeTabs(int left, int room)
{
    const QList<QUuid>& order = m_sessions.order();
    QList<int> natural;
    for (const QUuid& id : order)
        natural << m_buttons[id]->sizeHint().width();
    QList<int> widths = fitted(natural, room);

    const auto fits = [&](qsizetype first, qsizetype last) {
        return std::accumulate(&widths[first], &widths[last] + 1, int(last + 1 - first) * spacing) <= room;
    };
    // Stays -1 while the home tab is selected; the run of shown tabs then need not hold any
    // particular one.
    const qsizetype selected = m_sessions.selection() ? order.indexOf(*m_sessions.selection()) : -1;
    // Moves the run left if the selected tab lies before it, and keeps it within the list after
    // tabs have closed.
    m_firstShown = std::min(m_firstShown, selected < 0 ? order.size() - 1 : selected);
    // Moves the run right just far enough. With five tabs of 110 and a room of 350, three fit
    // (342); going from the first tab to the last moves the start from 0 to 2.
    while (m_firstShown < selected && !fits(m_firstShown, selected))
        ++m_firstShown;
    // Brings back tabs on the left when all from there to the end fit, as after a close or a wider
    // window.
    while (m_firstShown > 0 && fits(m_firstShown - 1, order.size() - 1))
        --m_firstShown;

    // Starts one before the run, so that no tab is shown if not even the first fits.
    qsizetype lastShown = m_firstShown - 1;
    while (lastShown + 1 < order.size() && fits(m_firstShown, lastShown + 1))
        ++lastShown;
    // The room that the hidden tabs leave goes to the shown ones, whose titles may have been shortened.
    if (lastShown >= m_firstShown && (m_firstShown > 0 || lastShown + 1 < order.size()))
        share(widths, natural, m_firstShown, lastShown, room);

    for (qsizetype index = 0; index < order.size(); ++index) {
        TabButton* button = m_buttons[order[index]];
        const bool shown = index >= m_firstShown && index <= lastShown;
        if (shown)
            left = place(button, left, {widths[index], button->sizeHint().height()});
        button->setSelected(index == selected);
        button->setVisible(shown);
    }
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event)
{
    // Entering or leaving full screen changes the left inset. The event is only watched and still
    // reaches the window.
    if (event->type() == QEvent::WindowStateChange)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void TabStrip::showEvent(QShowEvent*)
{
    // Done here because window() is only the real window once the strip sits in it. Installing the
    // same filter again on a later show does not double it.
    window()->installEventFilter(this);
}

void TabStrip::resizeEvent(QResizeEvent*)
{
    arrange();
}

void TabStrip::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::bar);
}

} // namespace qm
