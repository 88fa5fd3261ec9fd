#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace qm {

/// Keeps a store to one process. The claim ends with this object or with the process, however that ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// Null when another process has the folder; that one has then been asked to come forward.
    static std::unique_ptr<SingleInstance> claim(const QString& folder);
    ~SingleInstance() override;

signals:
    /// The program was started again.
    void activationRequested();

private:
    SingleInstance(UniqueFd lock, const QByteArray& pipePath);

    UniqueFd m_lock;
    UniqueFd m_pipe;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace qm
