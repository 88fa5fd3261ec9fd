/*
 * Puts one window through a day's work in repeatable rounds and measures what the process still
 * holds after each. A round opens terminal and file tabs, lets every shell answer, copies files
 * while one server dies and returns, then closes the tabs and takes a Usage reading. The
 * constructor sets up the hosts and local files that the rounds share. Comparing readings is left
 * to the caller, who may pass one as the goal that the next round waits for.
 */
#include "tests/Quillmoor/app/DayOfUse.h"

#include "Quillmoor/app/RootView.h"
#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/keys/KeyStore.h"
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"
#include "tests/QuillmoorSSH/connection/Footprint.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

#include <malloc.h>

namespace qm::test {

namespace {

using Kind = ConnectionState::Kind;

constexpr int keyTabs = 12;
constexpr int serverTabs = 6;
constexpr int passwordTabs = 2;
constexpr int localTabs = 4;
// The terminals take 12 + 6 + 2 + 4 = 24 tabs; the file tabs fill up the rest, so the sum stays
// DayOfUse::tabs when a share changes.
constexpr int fileTabs = DayOfUse::tabs - keyTabs - serverTabs - passwordTabs - localTabs;
constexpr qint64 fileSize = 256 * 1024;

bool allReach(const QList<TerminalSession*>& sessions, Kind kind)
{
    return std::ranges::all_of(sessions, [&](const TerminalSession* session) { return session->state().kind == kind; });
}

QString statesOf(const QList<TerminalSession*>& sessions)
{
    QStringList states;
    for (const TerminalSession* session : sessions)
        states << session->title() + ": " + session->state().description();
    return states.join(", ");
}

/// Each shell works out a sum that only it can show.
void proveShells(const QList<TerminalSession*>& sessions, int round)
{
    // Every shell gets its command before the first answer is awaited, so they work side by side.
    // In round 1 the shell at index 3 is sent day-$((100+3)) and must show day-103, which the echo
    // of the typed line does not contain.
    for (qsizetype index = 0; index < sessions.size(); ++index)
        sessions[index]->terminal().sendText(QString("echo day-$((%1+%2))\r").arg(round * 100).arg(index));
    for (qsizetype index = 0; index < sessions.size(); ++index) {
        const QString answer = QString("day-%1").arg(round * 100 + index);
        const TerminalSession& session = *sessions[index];
        expect([&] { return session.terminal().screenText().contains(answer); },
               session.title() + " does not answer: " + session.terminal().screenText());
    }
}

} // namespace

Usage Usage::now()
{
    // Qt paints big images on its pool, which keeps idle threads for half a minute; they belong to no tab.
    QThreadPool::globalInstance()->waitForDone();
    // Gives free heap pages back to the system, which would otherwise still count as resident
    // below.
    malloc_trim(0);
    // Taken before the status file is opened, so that its descriptor is not counted.
    const Footprint footprint;
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        throw Error("/proc/self/status cannot be read");
    // The kernel states the value in kB. Without a matching line the result is 0, not an error.
    const double kibibytes = QRegularExpression(R"(RssAnon:\s*(\d+))").match(status.readAll()).captured(1).toDouble();
    const struct mallinfo2 heap = mallinfo2();
    // uordblks leaves out the blocks that malloc maps on their own; hblkhd adds them.
    return {footprint.threads, footprint.descriptors, kibibytes / 1024,
            double(heap.uordblks + heap.hblkhd) / (1 << 20)};
}

QString Usage::description() const
{
    return QString("%1 threads, %2 descriptors, %3 MiB resident, %4 MiB on the heap")
        .arg(threads)
        .arg(descriptors)
        .arg(residentMebibytes, 0, 'f', 1)
        .arg(heapMebibytes, 0, 'f', 1);
}

QString Usage::holders()
{
    QStringList lines;
    for (const QString& thread : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name("/proc/self/task/" + thread + "/comm");
        // A thread can end between the listing and this read, and then appears as "?".
        lines << "thread " + (name.open(QIODevice::ReadOnly) ? name.readAll().trimmed() : "?");
    }
    const QDir descriptors("/proc/self/fd");
    // Sockets and pipes show up here as links to no real file, which QDir lists only with
    // QDir::System.
    for (const QString& fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        lines << "descriptor " + fd + " " + QFile::symLinkTarget(descriptors.filePath(fd));
    return lines.join('\n') + '\n';
}

void expect(const std::function<bool()>& condition, const QString& failure, std::chrono::milliseconds limit)
{
    if (!eventually(condition, limit))
        throw Error(failure);
}

// The password must be in the keyring before a round opens its password tabs. The server has a
// host record of its own, so killing it leaves the tabs of the other two hosts connected.
DayOfUse::DayOfUse(RootView& window) : m_window(window)
{
    ModelContext& context = window.sessions().context();
    m_keyHost = addTrustedHost(Rig::keyHost(), context);
    m_serverHost = addTrustedHost(m_server.as(), context);
    m_passwordHost = addTrustedHost(Rig::pwHost(), context);
    KeyStore::savePassword(Secret::fromText(Rig::password()), m_passwordHost.id, m_passwordHost.name);
    for (int index = 0; index < fileTabs; ++index)
        writeFile(m_localFolder.filePath(QString("day-%1.bin").arg(index)), QByteArray(fileSize, char('a' + index)));
}

Usage DayOfUse::round(const std::optional<Usage>& goal)
{
    ++m_round;
    SessionManager& sessions = m_window.sessions();
    QList<TerminalSession*> remote;
    QList<TerminalSession*> reconnecting;
    QList<TerminalSession*> local;
    QList<FileBrowserSession*> browsers;
    for (int index = 0; index < keyTabs; ++index)
        remote << &TerminalSession::open(sessions, m_keyHost);
    for (int index = 0; index < serverTabs; ++index)
        reconnecting << &TerminalSession::open(sessions, m_serverHost);
    for (int index = 0; index < passwordTabs; ++index)
        remote << &TerminalSession::open(sessions, m_passwordHost);
    for (int index = 0; index < localTabs; ++index)
        local << &TerminalSession::openLocal(sessions);
    for (int index = 0; index < fileTabs; ++index)
        browsers << &FileBrowserSession::open(sessions, &m_keyHost);
    // Counts the window's tabs, not just the new ones, so a round must start with none open.
    if (sessions.order().size() != tabs)
        throw Error(QString("%1 tabs are open").arg(sessions.order().size()));

    const QList<TerminalSession*> terminals = remote + reconnecting + local;
    expect([&] { return allReach(terminals, Kind::connected); }, "Not connected: " + statesOf(terminals));
    proveShells(terminals, m_round);

    const auto panesReady = [&] {
        return std::ranges::all_of(browsers, [](FileBrowserSession* browser) {
            return !browser->left().path().isEmpty() && browser->right().isReady() &&
                   !browser->right().path().isEmpty();
        });
    };
    expect(panesReady, "The file tabs do not show both folders");
    LocalFileBackend disk;
    // Each file tab sends a file of its own, so the copies don't collide in the one remote folder.
    // The transfers run over the key host and are checked only after the other server's restart.
    for (qsizetype index = 0; index < browsers.size(); ++index) {
        FileBrowserSession& browser = *browsers[index];
        const QByteArray path = m_localFolder.filePath(QString("day-%1.bin").arg(index)).toUtf8();
        browser.startTransfer({*disk.stat(path)}, PaneSide::left, browser.right().path(), PaneSide::right, false);
        if (browser.transfers().size() != 1)
            throw Error("A transfer has not started: " + browser.message().value_or(""));
    }

    // The server goes away under its tabs, which wait and then find it back.
    m_server.kill();
    // The loss must be seen first: otherwise the wait for the reconnection could pass at once on
    // the old connected state.
    expect([&] { return allReach(reconnecting, Kind::closed); }, "The loss went unseen: " + statesOf(reconnecting));
    if (!std::ranges::all_of(reconnecting, &TerminalSession::autoReconnecting))
        throw Error("Not reconnecting: " + statesOf(reconnecting));
    m_server.restart();
    expect([&] { return allReach(reconnecting, Kind::connected); }, "Not back: " + statesOf(reconnecting));
    // The offset keeps these sums apart from earlier ones that may still be on screen: round 1
    // asked for 100 and up, and now asks for 5100 and up.
    proveShells(reconnecting, m_round + 50);

    for (qsizetype index = 0; index < browsers.size(); ++index) {
        const TransferJob& job = *browsers[index]->transfers().first();
        expect([&] { return job.result().has_value(); }, "A transfer does not end: " + job.summary());
        if (job.result()->copiedFiles != 1 || !job.result()->errors.isEmpty())
            throw Error("A transfer has failed: " + job.summary() + " " + job.result()->errors.join(' '));
        const QString copy = Rig::keyHost().home + QString("/day-%1.bin").arg(index);
        // The remote home is also reachable as a local path, so the copy is checked on disk. A
        // missing file has size 0 and fails too.
        if (QFileInfo(copy).size() != fileSize)
            throw Error(copy + " is not whole");
        // The next round copies under the same names and should find the folder without them.
        QFile::remove(copy);
    }

    QList<QPointer<Tab>> closing;
    // Closing changes the order, so the loop walks a copy. Each pointer is taken before its tab
    // closes and turns null once the tab is destroyed, which may happen later.
    for (const QUuid& id : QList(sessions.order())) {
        closing << sessions.tab(id);
        sessions.close(id);
    }
    expect([&] { return std::ranges::all_of(closing, &QPointer<Tab>::isNull); }, "Tabs are left after closing");

    // Threads and connections end soon after their tabs, but not within the same turn of the event loop.
    if (!goal) {
        spin(2s);
    } else {
        (void)eventually(
            [&] {
                // Only threads and descriptors are waited for, not memory. Missing the goal throws
                // nothing here; the reading returned below shows it to the caller.
                const Usage now = Usage::now();
                return now.threads <= goal->threads && now.descriptors <= goal->descriptors;
            },
            10s);
    }
    return Usage::now();
}

} // namespace qm::test
