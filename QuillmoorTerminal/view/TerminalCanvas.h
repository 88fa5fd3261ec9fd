#pragma once

#include "QuillmoorTerminal/emulator/Emulator.h"
#include "QuillmoorTerminal/emulator/Search.h"
#include "QuillmoorTerminal/emulator/Selection.h"
#include "QuillmoorTerminal/emulator/Viewport.h"
#include "QuillmoorTerminal/view/CellFont.h"
#include "QuillmoorTerminal/view/Frame.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class QWidget;

namespace qm {

class ScrollHandle;

/// What a TerminalView shows, and when: it turns any number of changes into at most one frame per interval, and
/// repaints only the rows that differ. While nothing changes, no timer runs.
class TerminalCanvas {
public:
    explicit TerminalCanvas(QWidget& widget);

    // Call changed() after changing any of these.
    Emulator emulator{80, 24};
    Viewport viewport{emulator.screen()};
    std::optional<Selection> selection;
    /// The selection is being dragged, and so outlasts changes of its text.
    bool isSelecting = false;
    QColor selectionColor;
    Search search;
    CellRange hoveredLink;
    QString preedit;
    double backgroundOpacity = 1;

    void changed();
    /// Repaints everything, without waiting for the next frame.
    void invalidate();
    void paint(const QRegion& region);

    /// In logical pixels. Call it again when the widget's scale has changed.
    void setFontSize(double size);
    /// Gives the emulator as many cells as fit into the widget; true when that has changed their number.
    bool fitToWidget();

    QSizeF cellSize() const;
    QSize widgetSizeFor(int columns, int rows) const;
    QColor backgroundColor() const;

private:
    void showNextFrame();
    bool isHeldBack();
    void compose();
    void blink();

    QWidget& m_widget;
    ScrollHandle* m_scrollHandle;
    std::unique_ptr<CellFont> m_font;
    double m_scale = 1;
    Frame m_frame;
    Frame m_previousFrame;
    QColor m_background;
    QTimer m_frameTimer;
    QElapsedTimer m_sinceFrame;
    QElapsedTimer m_sinceHeldBack;
    QTimer m_blinkTimer;
    int m_blinkPhase = 0;
};

} // namespace qm
