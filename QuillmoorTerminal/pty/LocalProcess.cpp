/*
 * Runs a program on the far side of a pseudo-terminal and carries bytes both ways. Output is read
 * by the PtyReader's thread, which announces it through an OutputPacer; deliverOutput then takes
 * it and emits it. Input is written at once as far as possible, and a socket notifier sends the
 * rest when there is room. A background wait for the exit leads to finish, which drains the
 * reader, closes the terminal and emits the last signals.
 */
#include "QuillmoorTerminal/pty/LocalProcess.h"

#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/OutputPacer.h"
#include "QuillmoorTerminal/pty/PtyReader.h"

#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <csignal>

namespace qm {
namespace {

/// A program that asks questions and never reads the answers must not fill the memory.
constexpr qsizetype inputLimit = 64 << 20;

// The descriptor does not block, which both the reader's loop and writeQueuedInput rely on.
// O_NOCTTY keeps the terminal from becoming the application's own.
UniqueFd openTerminal(const Launch& launch)
{
    UniqueFd terminal(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    termios settings{};
    if (!terminal || unlockpt(terminal.get()) != 0 || tcgetattr(terminal.get(), &settings) != 0)
        throw LaunchError(launch.executable, errno);
    // Lets the kernel's line editing erase a whole UTF-8 character instead of one byte.
    settings.c_iflag |= IUTF8;
    tcsetattr(terminal.get(), TCSANOW, &settings);
    return terminal;
}

// The pointers borrow the bytes of the list, which must outlive them and stay unchanged.
std::vector<char*> nullTerminated(const QByteArrayList& texts)
{
    std::vector<char*> pointers;
    for (const QByteArray& text : texts)
        pointers.push_back(const_cast<char*>(text.constData()));
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawn(const Launch& launch, const UniqueFd& terminal)
{
    std::array<char, 64> device{};
    if (const int code = ptsname_r(terminal.get(), device.data(), device.size()))
        throw LaunchError(launch.executable, code);

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    const auto cleanUp = qScopeGuard([&] {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    });

    // Ignored and blocked signals are inherited across exec, so the program is given an empty mask
    // and default handling for all of them.
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The first terminal that the leader of a new session opens becomes its controlling terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, device.data(), O_RDWR, 0);
    // The actions run in the order they were added: the terminal must be open as descriptor 0
    // before it is copied to 1 and 2.
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!launch.workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.workingDirectory.constData());

    pid_t process = 0;
    // The error is the return value here, not errno. The temporary vectors live until the call has
    // returned.
    if (const int code =
            posix_spawnp(&process, launch.executable.constData(), &actions, &attributes,
                         nullTerminated(launch.arguments).data(), nullTerminated(launch.environment).data()))
        throw LaunchError(launch.executable, code);
    return process;
}

// Blocks until the program ends and thereby removes its zombie. Gives nothing when a signal ended
// it or the wait failed.
std::optional<int> waitForExit(pid_t process)
{
    int status = 0;
    if (TEMP_FAILURE_RETRY(waitpid(process, &status, 0)) == process && WIFEXITED(status))
        return WEXITSTATUS(status);
    return std::nullopt;
}

// Both parameters are taken by value, because the coroutine goes on after its caller has returned.
QCoro::Task<> reap(pid_t process, std::function<void(std::optional<int>)> onExit)
{
    auto waiting = inBackground([process] { return waitForExit(process); });
    const std::optional<int> exitCode = co_await waiting;
    // A program that is gone already would otherwise be reported before anyone listens.
    auto nextTurn = delay(std::chrono::milliseconds(0));
    co_await nextTurn;
    onExit(exitCode);
}

} // namespace

LaunchError::LaunchError(const QByteArray& executable, int code)
    : Error(QFile::decodeName(executable) + ": " + systemErrorText(code))
{
}

LocalProcess::LocalProcess(const Launch& launch, int columns, int rows, QObject* parent)
    : QObject(parent),
      m_terminal(openTerminal(launch))
{
    // Set before the program starts, so that it finds the right size from the beginning.
    resize(columns, rows);
    m_processId = spawn(launch, m_terminal);
    // The reader calls this on its own thread. The pacer is therefore looked up here, for the
    // constructing thread, and the object is touched only in deliver, which checks that it still
    // exists.
    const auto onOutput = [self = QPointer(this), inBackground = m_inBackground, &pacer = OutputPacer::ofThisThread()] {
        const auto deliver = [self] {
            if (self)
                self->deliverOutput();
        };
        pacer.schedule(deliver, *inBackground ? OutputPacer::Urgency::background : OutputPacer::Urgency::inTurn);
    };
    m_reader = std::make_unique<PtyReader>(m_terminal.get(), onOutput, m_inBackground);
    m_writable = std::make_unique<QSocketNotifier>(m_terminal.get(), QSocketNotifier::Write);
    // A terminal can be written to nearly all the time, so the notifier would fire without end
    // while there is nothing to send.
    m_writable->setEnabled(false);
    connect(m_writable.get(), &QSocketNotifier::activated, this, &LocalProcess::writeQueuedInput);
    reap(m_processId, [self = QPointer(this)](std::optional<int> exitCode) {
        if (self)
            self->finish(exitCode);
    });
}

// Members are destroyed from the last to the first: the reader joins its thread before m_terminal
// closes the descriptor it reads from.
LocalProcess::~LocalProcess() = default;

void LocalProcess::send(QByteArrayView bytes)
{
    // The limit is checked before appending, so one call may exceed it; later input is dropped
    // until the queue has shrunk.
    if (!isRunning() || m_queuedInput.size() > inputLimit)
        return;
    m_queuedInput.append(bytes);
    writeQueuedInput();
}

void LocalProcess::resize(int columns, int rows)
{
    // Clamped because a ushort would wrap round: 70000 columns would become 4464 instead of 65535.
    const winsize size{ushort(std::clamp(rows, 0, 0xFFFF)), ushort(std::clamp(columns, 0, 0xFFFF)), 0, 0};
    if (m_terminal)
        ioctl(m_terminal.get(), TIOCSWINSZ, &size);
}

void LocalProcess::setHeld(bool held)
{
    m_held = held;
    if (!held && std::exchange(m_isDeliveryDue, false))
        deliverOutput();
}

void LocalProcess::deliverOutput()
{
    if (m_held) {
        // The reader announces nothing more until take is called, so a delivery forgotten here
        // would leave the output stuck after the hold ends.
        m_isDeliveryDue = true;
        return;
    }
    // A scheduled delivery can arrive after finish has let go of the reader.
    if (const QByteArray bytes = isRunning() ? m_reader->take() : QByteArray(); !bytes.isEmpty())
        emit received(bytes);
}

void LocalProcess::writeQueuedInput()
{
    const ssize_t count = write(m_terminal.get(), m_queuedInput.constData(), m_queuedInput.size());
    // Of 5000 queued bytes with 4096 written, 904 stay. When all are written, or on an error other
    // than "try again" or an interruption, the queue is emptied.
    if (count >= 0 && count < m_queuedInput.size())
        m_queuedInput.remove(0, count);
    else if (count >= 0 || (errno != EAGAIN && errno != EINTR))
        m_queuedInput.clear();
    m_writable->setEnabled(!m_queuedInput.isEmpty());
}

void LocalProcess::finish(std::optional<int> exitCode)
{
    // The reader still reads from the terminal here, so this has to come before the terminal is
    // closed.
    const QByteArray rest = m_reader->finish();
    m_reader.reset();
    m_writable.reset();
    m_terminal.reset();

    // Whoever receives the rest may destroy this object, so it is checked before the second
    // signal. As the reader is gone by now, isRunning is already false in both.
    const QPointer self(this);
    if (!rest.isEmpty())
        emit received(rest);
    if (self)
        emit ended(exitCode);
}

} // namespace qm
