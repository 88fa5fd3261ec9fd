#pragma once

class QWidget;

namespace qm {

class ModelContext;

/// Connections, the app lock, files, sync, export and import.
QWidget* makeGeneralTab(ModelContext& context);
/// Theme, font size and transparency.
QWidget* makeTerminalTab();
/// What is coloured in a terminal's output, with an example.
QWidget* makeHighlightTab();

} // namespace qm
