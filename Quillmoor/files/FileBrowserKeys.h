#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace qm {

class FileBrowserSession;

/// What a key does in a file tab while the receiver has the focus; empty when it is to go its usual way.
std::function<void()> fileBrowserAction(FileBrowserSession& browser, const QKeyEvent& event, const QWidget& receiver);

} // namespace qm
