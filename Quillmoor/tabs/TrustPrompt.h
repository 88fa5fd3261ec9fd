#pragma once

#include "Quillmoor/tabs/OverlayCard.h"

#include <functional>

namespace qm {

struct HostKeyInfo;

/// Asks whether to trust the key of a server that is not known yet. It takes the focus, for Return and Escape.
class TrustPrompt : public OverlayCard {
    Q_OBJECT

public:
    TrustPrompt(const QString& pattern, const HostKeyInfo& key, std::function<void(bool trusted)> onAnswer);

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(bool)> m_onAnswer;
};

} // namespace qm
