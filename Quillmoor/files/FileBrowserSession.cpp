/*
 * Holds a file tab's state together: it builds the two panes, reacts to their changes, and keeps
 * the message, the open requests and the viewer for the view to show. A pane's state change
 * cancels the requests made on that side and, once a remote pane is ready, starts the sweep of
 * leftovers. State goes out through signals, and a request is published as a whole through one
 * slot per kind. Reading a file runs in the background, so its result is checked against the
 * current viewer before it is stored. Teardown ends transfers before it lets go of the panes.
 */
#include "Quillmoor/files/FileBrowserSession.h"

#include "Quillmoor/files/FileBrowserKeys.h"
#include "Quillmoor/files/FileBrowserView.h"
#include "Quillmoor/files/FilePreview.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorPlatform/desktop/FileManager.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

namespace {

// Paths stay raw bytes, as a file name need not be valid UTF-8.
QByteArrayList selectedPaths(const FilePane& pane)
{
    QByteArrayList paths;
    for (const FileEntry& entry : pane.selection())
        paths << entry.path;
    return paths;
}

} // namespace

FileBrowserSession::FileBrowserSession(ModelContext& context)
    : m_left(Side::left, context),
      m_right(Side::right, context)
{
    for (FilePane* pane : {&m_left, &m_right}) {
        connect(pane, &FilePane::sourceChanged, this, &Tab::labelChanged);
        connect(pane, &FilePane::stateChanged, this, [this, pane] {
            dropRequestsOf(pane->side());
            // A local pane has no cut connection to clean up after, and a pane may change state
            // without being ready, so both are ruled out here.
            if (pane->isReady() && pane->backend() && !pane->backend()->isLocal())
                sweepLeftovers(pane->backend());
        });
        connect(pane, &FilePane::warning, this, [this](const QString& text) { setMessage(text); });
    }
    // Comes after the connections, so that signals from this first selection already find their
    // receivers.
    m_left.selectLocal();
}

FileBrowserSession& FileBrowserSession::open(SessionManager& tabs, const Host* host)
{
    auto browser = std::make_unique<FileBrowserSession>(tabs.context());
    // Taken before the move below; moving the unique_ptr leaves the object at its address, so the
    // reference still holds for the caller.
    FileBrowserSession& opened = *browser;
    if (host) {
        opened.right().selectHost(*host);
        opened.setActiveSide(PaneSide::right);
    }
    tabs.open(std::move(browser));
    return opened;
}

FileBrowserSession::~FileBrowserSession()
{
    // The qualified name states that this class's own version runs, as virtual calls in a
    // destructor do not reach a derived class. After close() this is a second run, which finds the
    // transfer list already emptied.
    FileBrowserSession::teardown();
    discardView();
}

void FileBrowserSession::setActiveSide(Side side)
{
    // exchange returns the former side, so setting the same side again emits nothing.
    if (std::exchange(m_activeSide, side) != side)
        emit activeSideChanged();
}

QString FileBrowserSession::title() const
{
    // The right pane decides: without a source there the title is the bare name. With a local left
    // pane only the right title is added, otherwise both are named.
    if (m_right.source().kind == FilePane::Source::Kind::none)
        return Tr::tr("SFTP");
    if (m_left.isLocal())
        return Tr::tr("SFTP · %1").arg(m_right.title());
    return Tr::tr("SFTP · %1 ↔ %2").arg(m_left.title(), m_right.title());
}

TabLabel FileBrowserSession::label() const
{
    return {.identifier = "tab.browser." + uuidString(id()), .title = title(), .symbol = "folder"};
}

void FileBrowserSession::close(std::function<void()> completion)
{
    teardown();
    completion();
}

void FileBrowserSession::teardown()
{
    // Loops over a copy, because dismissTransfer removes the job from m_transfers and would
    // disturb the iteration. The copy also keeps each job alive during its call.
    for (const auto& job : QList(m_transfers))
        dismissTransfer(*job);
    closeViewer();
    for (FilePane* pane : {&m_left, &m_right}) {
        dropRequestsOf(pane->side());
        pane->disconnect();
    }
}

std::unique_ptr<Tab> FileBrowserSession::duplicate() const
{
    // Only the panes' sources and the active side carry over; transfers, message and open requests
    // stay with the original tab.
    auto copy = std::make_unique<FileBrowserSession>(m_left.context());
    copy->m_left.adopt(m_left);
    copy->m_right.adopt(m_right);
    copy->m_activeSide = m_activeSide;
    return copy;
}

void FileBrowserSession::stepFontSize(FontStep step)
{
    const FontSizeSetting& size = settings::filesFontSize;
    // Works on the shared setting, so the step is not limited to this tab. From 13, larger gives
    // 14 and smaller 12.
    size.set(step == FontStep::reset ? size.fallback : size.get() + (step == FontStep::larger ? 1 : -1));
}

std::function<void()> FileBrowserSession::actionForKey(const QKeyEvent& event, const QWidget& receiver)
{
    return fileBrowserAction(*this, event, receiver);
}

QWidget* FileBrowserSession::makeView()
{
    return new FileBrowserView(*this);
}

void FileBrowserSession::setMessage(std::optional<QString> message)
{
    m_message = std::move(message);
    emit messageChanged();
}

/// Their paths would mean other files on the pane's next source.
void FileBrowserSession::dropRequestsOf(Side side)
{
    if (m_prompt && m_prompt->side == side)
        cancelPrompt();
    if (m_pendingDelete && m_pendingDelete->side == side)
        cancelDelete();
}

void FileBrowserSession::copyPaths(Side side)
{
    const QByteArrayList paths = selectedPaths(pane(side));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(paths.isEmpty() ? pane(side).path() : paths.join('\n')));
}

void FileBrowserSession::revealInFinder(Side side)
{
    if (!pane(side).isLocal())
        return;
    const QByteArrayList paths = selectedPaths(pane(side));
    if (paths.isEmpty())
        FileManager::open(pane(side).path());
    else
        FileManager::reveal(paths);
}

QCoro::Task<> FileBrowserSession::viewFile(Side side)
{
    const std::optional<FileEntry> entry = pane(side).targetEntry();
    if (!entry || entry->isDirectoryLike())
        co_return;
    const FileViewerState opened{*entry, pane(side).title()};
    // Published before the read starts, so the viewer can appear at once in its loading state.
    publish(m_viewer, opened);

    const QPointer self(this);
    // The task holds the backend and a copy of the path, not the session or the entry, so it can
    // finish even if the tab closes meanwhile.
    auto reading = inBackground(
        [backend = pane(side).backend(), path = entry->path] { return FilePreview::read(*backend, path); });
    const FilePreview preview = co_await reading;
    // After the wait the tab may be gone, the viewer closed, or another file opened in it. The id
    // tells them apart: a slow read of a first file must not fill the viewer of a second.
    if (!self || !m_viewer || m_viewer->id != opened.id)
        co_return;
    m_viewer->text = preview.text;
    m_viewer->note = preview.note;
    m_viewer->loading = false;
    // The id is unchanged, so the view keeps its sheet open instead of building a new one.
    emit requestsChanged();
}

void FileBrowserSession::closeViewer()
{
    publish(m_viewer, std::nullopt);
}

} // namespace qm
