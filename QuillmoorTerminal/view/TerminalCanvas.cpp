/*
 * Turns changes of the emulator and of the view's own state into pictures on the widget. changed()
 * starts a timer, showNextFrame() composes a new frame and requests repaints of the rows that
 * differ from the previous one, and paint() draws from the composed frame without asking the
 * emulator. setFontSize() has to come before painting, fitting or measuring, because m_font starts
 * out empty.
 */
#include "QuillmoorTerminal/view/TerminalCanvas.h"

#include "QuillmoorTerminal/view/RowPainter.h"
#include "QuillmoorTerminal/view/ScrollHandle.h"

#include <QPainter>
#include <QtMath>

namespace qm {
namespace {

using namespace std::chrono_literals;

constexpr auto frameInterval = 16ms;
/// Output that a program writes in a few pieces should appear as one.
constexpr auto gatheringTime = 2ms;
constexpr auto longestHoldBack = 200ms;
constexpr auto blinkInterval = 500ms;
/// Blinking stops some time after the last change, so that an idle terminal sleeps.
constexpr int blinkPhases = 20;

} // namespace

TerminalCanvas::TerminalCanvas(QWidget& widget) : m_widget(widget), m_scrollHandle(new ScrollHandle(&widget))
{
    m_sinceFrame.start();
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.callOnTimeout([this] { showNextFrame(); });
    m_blinkTimer.setSingleShot(true);
    m_blinkTimer.callOnTimeout([this] { blink(); });
    // The timer serves as context because it dies with the canvas, while the handle belongs to the
    // widget; the connection thus ends before the captured this dangles.
    QObject::connect(m_scrollHandle, &ScrollHandle::dragged, &m_frameTimer, [this](int linesAbove) {
        viewport.scrollBy(linesAbove - viewport.linesAbove());
        changed();
    });
}

void TerminalCanvas::changed()
{
    m_blinkPhase = 0;
    // A running timer is not restarted, so steady output cannot postpone a frame. A change 5 ms
    // after the last frame waits 11 ms, one after 40 ms waits 2 ms.
    if (m_widget.isVisible() && !m_frameTimer.isActive())
        m_frameTimer.start(std::max(gatheringTime, frameInterval - std::chrono::milliseconds(m_sinceFrame.elapsed())));
}

void TerminalCanvas::invalidate()
{
    compose();
    m_widget.update();
}

void TerminalCanvas::showNextFrame()
{
    if (isHeldBack())
        return m_frameTimer.start(gatheringTime);
    m_sinceFrame.start();
    const QColor previousBackground = m_background;
    compose();
    // Equal row counts are also what makes indexing the previous frame below valid.
    if (m_background != previousBackground || m_frame.rows.size() != m_previousFrame.rows.size())
        return m_widget.update();

    const double height = cellSize().height();
    for (size_t row = 0; row < m_frame.rows.size(); ++row) {
        if (m_frame.rows[row] != m_previousFrame.rows[row])
            m_widget.update(QRectF(0, double(row) * height, m_widget.width(), height).toAlignedRect());
    }
}

bool TerminalCanvas::isHeldBack()
{
    // The clock starts when a synchronized update is first seen. A program that never ends its
    // update still gets a frame after each hold of 200 ms, as the clock is then invalidated and
    // starts anew on a later call.
    if (emulator.modes().synchronizedUpdate && !m_sinceHeldBack.isValid())
        m_sinceHeldBack.start();
    if (!emulator.modes().synchronizedUpdate || m_sinceHeldBack.hasExpired(longestHoldBack.count()))
        m_sinceHeldBack.invalidate();
    return m_sinceHeldBack.isValid();
}

void TerminalCanvas::compose()
{
    if (selection && !isSelecting && selection->isOutdated())
        selection.reset();
    const bool hasFocus = m_widget.hasFocus();
    // The last picture is kept for comparison, and the one before it lends its memory to the new
    // one.
    std::swap(m_frame, m_previousFrame);
    composeFrame(emulator,
                 {viewport.top(), selection ? &*selection : nullptr, selectionColor.rgb(), &search, hoveredLink,
                  preedit, hasFocus, m_blinkPhase % 2 == 1},
                 m_frame);
    m_background = backgroundColor();
    m_scrollHandle->setState({viewport.linesAbove(), emulator.screen().rows(), viewport.linesBelow(),
                              QColor(emulator.palette()[TerminalPalette::Foreground])});

    // Odd phases hide the blinking parts. As blinkPhases is even, blinking ends with them shown,
    // after 20 * 500 ms = 10 s.
    if (m_frame.hasBlinkingParts && hasFocus && m_blinkPhase < blinkPhases)
        m_blinkTimer.start(blinkInterval);
    else
        m_blinkTimer.stop();
}

void TerminalCanvas::blink()
{
    // changed() would reset the phase, so the frame is requested directly.
    ++m_blinkPhase;
    showNextFrame();
}

void TerminalCanvas::paint(const QRegion& region)
{
    QPainter painter(&m_widget);
    if (m_background.alpha() > 0)
        painter.fillRect(region.boundingRect(), m_background);
    // The background above is filled in logical pixels; the row painter counts device pixels.
    painter.scale(1 / m_scale, 1 / m_scale);

    RowPainter rowPainter(painter, *m_font);
    const double height = cellSize().height();
    for (int row = 0; row < std::ssize(m_frame.rows); ++row) {
        if (region.intersects(QRectF(0, row * height, m_widget.width(), height).toAlignedRect()))
            rowPainter.paint(m_frame.rows[row], row);
    }
}

void TerminalCanvas::setFontSize(double size)
{
    m_scale = m_widget.devicePixelRatioF();
    if (const int pixels = qRound(size * m_scale); !m_font || m_font->pixelSize() != pixels)
        m_font = std::make_unique<CellFont>(pixels);
}

bool TerminalCanvas::fitToWidget()
{
    const int width = m_widget.width() - ScrollHandle::thickness;
    m_scrollHandle->setGeometry(width, 0, ScrollHandle::thickness, m_widget.height());

    const Screen& screen = emulator.screen();
    const QSize before(screen.columns(), screen.rows());
    // Has to be read before the resize, which may move the lines. The resize gets top by pointer,
    // so that the view can return to it afterwards.
    const bool isScrolledBack = viewport.linesBelow() > 0;
    Position top{viewport.top(), 0};
    emulator.resize(int(width * m_scale) / m_font->cell().width(),
                    int(m_widget.height() * m_scale) / m_font->cell().height(), isScrolledBack ? &top : nullptr);
    if (isScrolledBack)
        viewport.scrollTo(top.line);
    if (screen.columns() != before.width())
        selection.reset();
    invalidate();
    return before != QSize(screen.columns(), screen.rows());
}

QSizeF TerminalCanvas::cellSize() const
{
    return QSizeF(m_font->cell()) / m_scale;
}

QSize TerminalCanvas::widgetSizeFor(int columns, int rows) const
{
    // Rounded up, because a fraction lost here could cost a column or row when fitToWidget()
    // divides again.
    return {qCeil(columns * cellSize().width()) + ScrollHandle::thickness, qCeil(rows * cellSize().height())};
}

QColor TerminalCanvas::backgroundColor() const
{
    QColor color(emulator.palette()[TerminalPalette::Background]);
    color.setAlphaF(float(backgroundOpacity));
    return color;
}

} // namespace qm
