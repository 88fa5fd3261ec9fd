/*
 * Lays out the two panes, the message banner and the transfer bar, and keeps focus and sheets in
 * step with the session. It holds no file state: signals call the follow methods, which read the
 * session afresh. Pane changes steer the focus through aimFocus, while request changes open or
 * close a sheet in followRequests. A filter on the whole application, installed only while the
 * view is shown, turns mouse presses into a change of the active side. Hiding the tab closes the
 * sheet but leaves the request, so the next show brings it back.
 */
#include "Quillmoor/files/FileBrowserView.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/files/FilePaneView.h"
#include "Quillmoor/files/FileSheets.h"
#include "Quillmoor/files/FileViewerSheet.h"
#include "Quillmoor/files/TransferBar.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QApplication>
#include <QHideEvent>
#include <QPainter>

namespace qm {

namespace {

// Pairs a request's id with the function that builds its sheet, so followRequests can treat all
// kinds alike.
struct OpenRequest {
    QUuid id;
    Sheet* (*makeSheet)(QWidget* owner, FileBrowserSession& browser);
};

Sheet* makeViewerSheet(QWidget* owner, FileBrowserSession& browser)
{
    return new FileViewerSheet(owner, browser);
}

// The order here is the order of precedence when several requests wait: prompt, conflict,
// deletion, viewer.
QList<OpenRequest> openRequests(const FileBrowserSession& browser)
{
    QList<OpenRequest> requests;
    if (browser.prompt())
        requests.append({browser.prompt()->id, makePromptSheet});
    if (browser.conflict())
        requests.append({browser.conflict()->id, makeConflictSheet});
    if (browser.pendingDelete())
        requests.append({browser.pendingDelete()->id, makeDeleteSheet});
    if (browser.viewer())
        requests.append({browser.viewer()->id, makeViewerSheet});
    return requests;
}

} // namespace

FileBrowserView::FileBrowserView(FileBrowserSession& browser)
    : m_browser(browser),
      m_left(new FilePaneView(browser, browser.left())),
      m_right(new FilePaneView(browser, browser.right()))
{
    QLayout* panes = hbox(0, {stretched(m_left), new Divider(Qt::Vertical), stretched(m_right)});
    QWidget* banner = makeBanner();
    setLayout(vbox(0, {stretched(panes), banner, new TransferBar(browser)}));
    // A message may already be set when the view is built, before messageChanged is connected to
    // anything, so the first state is read directly.
    banner->setVisible(browser.message().has_value());

    for (const PaneSide side : {PaneSide::left, PaneSide::right})
        connect(&browser.pane(side), &FilePane::stateChanged, this, [this, side] { followState(side); });
    connect(&browser, &FileBrowserSession::activeSideChanged, this, &FileBrowserView::followActiveSide);
    connect(&browser, &FileBrowserSession::requestsChanged, this, &FileBrowserView::followRequests);
    settings::windowOpacity.observe(this, [this] { update(); });
    aimFocus();
}

QWidget* FileBrowserView::makeBanner()
{
    auto* text = new Label(m_browser.message().value_or(QString()), uiFont(FontSize::callout));
    text->setWrapping(4);
    auto* dismiss = new Button(Tr::tr("OK"), [this] { m_browser.setMessage(std::nullopt); });
    dismiss->setCompact();
    QWidget* banner = boxed(padded(12, 8,
                                   hbox(8, {new SymbolView("exclamationmark.triangle.fill", 14, Palette::red),
                                            stretched(text), identify(dismiss, "files.message.ok")})));
    setBackground(banner, Palette::card);
    // The banner is the receiver, so the connection ends with it and the handler cannot touch a
    // deleted label.
    connect(&m_browser, &FileBrowserSession::messageChanged, banner, [this, text, banner] {
        text->setText(m_browser.message().value_or(QString()));
        banner->setVisible(m_browser.message().has_value());
    });
    return banner;
}

/// Decides which pane gets the focus that is given to the tab: a trust question needs the keys wherever it is.
void FileBrowserView::aimFocus()
{
    const PaneSide other = opposite(m_browser.activeSide());
    const bool otherAsks = m_browser.pane(other).state().kind == ConnectionState::Kind::awaitingTrust;
    // With the proxy in place, setFocus() on this view lands in the chosen pane, which is why
    // aimFocus comes before setFocus in the methods below.
    setFocusProxy(viewOf(otherAsks ? other : m_browser.activeSide()));
}

void FileBrowserView::followState(PaneSide side)
{
    // Read before showState, which can change what the pane contains and with it where the focus
    // is.
    const bool hadFocus = viewOf(side)->isAncestorOf(window()->focusWidget());
    viewOf(side)->showState();
    aimFocus();
    // A change in the inactive pane must not pull the focus away from where the user is typing,
    // unless the focus was in that pane already.
    if (isVisible() && (hadFocus || side == m_browser.activeSide()))
        setFocus();
}

void FileBrowserView::followActiveSide()
{
    aimFocus();
    // A click into a field has given that the focus already.
    if (isVisible() && !viewOf(m_browser.activeSide())->isAncestorOf(window()->focusWidget()))
        setFocus();
}

void FileBrowserView::followRequests()
{
    const QList<OpenRequest> requests = openRequests(m_browser);
    // A sheet whose request is still open stays, even if one of higher precedence has arrived. A
    // conflict raised while the viewer is open waits; closing the viewer signals again, and then
    // the conflict gets its sheet.
    if (std::ranges::count(requests, m_shownRequest, &OpenRequest::id) > 0)
        return;
    closeSheet();
    // A hidden tab opens nothing; showEvent asks again later.
    if (requests.isEmpty() || !isVisible())
        return;
    m_shownRequest = requests.first().id;
    m_sheet = requests.first().makeSheet(this, m_browser);
    m_sheet->open();
}

/// The request, if it is still there, stays unanswered.
void FileBrowserView::closeSheet()
{
    m_shownRequest = {};
    // The member is cleared before hide(), so a nested call finds no sheet to close. Deletion is
    // deferred because the call may come from a button handler of the sheet itself.
    if (const QPointer<Sheet> sheet = std::exchange(m_sheet, nullptr)) {
        sheet->hide();
        sheet->deleteLater();
    }
}

/// A press anywhere in a pane makes it the active one, and still reaches the control under the pointer.
bool FileBrowserView::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees events for every object in the application, including ones that are no
    // widgets, so the type is checked before the cast below.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    for (const PaneSide side : {PaneSide::left, PaneSide::right}) {
        if (viewOf(side)->isAncestorOf(static_cast<QWidget*>(watched)))
            m_browser.setActiveSide(side);
    }
    return false;
}

void FileBrowserView::showEvent(QShowEvent*)
{
    qApp->installEventFilter(this);
    // Queued so that the sheet opens after the show event is done, when the view is already
    // visible.
    QMetaObject::invokeMethod(this, &FileBrowserView::followRequests, Qt::QueuedConnection);
}

void FileBrowserView::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    // A spontaneous hide comes from the window system, as when the window is minimised; the sheet
    // then stays for the window's return.
    if (!event->spontaneous())
        closeSheet();
}

void FileBrowserView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), withOpacity(Palette::background, settings::windowOpacity.get()));
}

} // namespace qm
