#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/UniqueFd.h"
#include "QuillmoorTerminal/pty/Launch.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace qm {

class PtyReader;

/// A program could not be started. The text is its path, ": " and the reason.
class LaunchError : public Error {
public:
    LaunchError(const QByteArray& executable, int code);
};

/// A program running in a pseudo-terminal. It inherits no descriptors and leaves no zombie.
///
/// Destroying the object hangs up on the program, as closing a terminal does; no signal comes after that. It may be
/// destroyed from within its signals.
class LocalProcess : public QObject {
    Q_OBJECT

public:
    /// Starts the program or throws LaunchError. Signals come from the event loop, so there is time to connect them.
    LocalProcess(const Launch& launch, int columns, int rows, QObject* parent = nullptr);
    ~LocalProcess() override;

    bool isRunning() const { return m_reader != nullptr; }
    int processId() const { return m_processId; }

    /// Never blocks: what the program does not take at once is queued.
    void send(QByteArrayView bytes);
    void resize(int columns, int rows);
    /// Output that nobody sees is taken only now and then, which holds the program back.
    void setInBackground(bool inBackground) { *m_inBackground = inBackground; }
    /// While held, output waits in the reader, which soon holds the program back.
    void setHeld(bool held);

signals:
    /// The program is held up while its output waits to be delivered.
    void received(const QByteArray& bytes);
    /// Comes once, after the last output. There is no exit code when a signal has ended the program.
    void ended(std::optional<int> exitCode);

private:
    void deliverOutput();
    void writeQueuedInput();
    void finish(std::optional<int> exitCode);

    UniqueFd m_terminal;
    int m_processId = 0;
    std::unique_ptr<PtyReader> m_reader;
    std::unique_ptr<QSocketNotifier> m_writable;
    QByteArray m_queuedInput;
    bool m_held = false;
    /// A delivery came while held.
    bool m_isDeliveryDue = false;
    /// Read by the reader's thread too.
    std::shared_ptr<std::atomic<bool>> m_inBackground = std::make_shared<std::atomic<bool>>(false);
};

} // namespace qm
