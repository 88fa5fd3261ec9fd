/*
 * Joins Qt's events to the emulator, viewport, selection and search that the canvas holds. Program
 * output enters through feed(), which updates the emulator first and then acts on the effects it
 * returned. Keys, committed text and pastes are encoded and leave through sendTyped(), which drops
 * the selection and follows the output again; replies and focus reports use send() and leave both
 * alone. The find bar and its timer are created together on first use, so code that needs them
 * asks isSearching() or checks the pointer first.
 */
#include "QuillmoorTerminal/view/TerminalView.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorTerminal/view/FindBar.h"
#include "QuillmoorTerminal/view/TerminalCanvas.h"
#include "QuillmoorTerminal/view/TerminalMouse.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>

namespace qm {
namespace {

using namespace std::chrono_literals;

Qt::KeyboardModifiers chordOf(const QKeyEvent& event)
{
    // Qt also flags keypad keys as a modifier. Without this mask, Ctrl+0 on the keypad would not
    // compare equal to plain Ctrl.
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isApplicationShortcut(const QKeyEvent& event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers chord = chordOf(event);
    // Some keyboards have these characters, or the digits, only with Shift.
    const Qt::KeyboardModifiers unshifted = chord & ~Qt::ShiftModifier;
    const bool isSign =
        key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus || key == Qt::Key_0 || key == Qt::Key_Comma;
    // The chords must match exactly: Ctrl+Shift+C is left to the application, while Ctrl+C goes to
    // the program. A plus typed as Ctrl+Shift+= still counts, since Shift is taken out for the
    // signs.
    return (chord == (Qt::ControlModifier | Qt::ShiftModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) ||
           (chord == Qt::ControlModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) ||
           (unshifted == Qt::ControlModifier && isSign) ||
           (unshifted == Qt::AltModifier && key >= Qt::Key_1 && key <= Qt::Key_9);
}

} // namespace

// Members are initialised in the order of their declaration, so m_canvas has to stay declared
// before m_mouse, which is built from it and is destroyed first.
TerminalView::TerminalView(QWidget* parent)
    : QWidget(parent),
      m_canvas(std::make_unique<TerminalCanvas>(*this)),
      m_mouse(std::make_unique<TerminalMouse>(*this, *m_canvas))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhMultiLine);
    // Only hands the font to the canvas here: fitCells() returns at once until the first resize,
    // so no sizeChanged goes out.
    applyFont();
    setColors({});
    setBackgroundOpacity(1);

    // Signal to signal, past sendTyped(), so that a mouse report neither clears the selection nor
    // scrolls the view.
    connect(m_mouse.get(), &TerminalMouse::bytesToSend, this, &TerminalView::bytesToSend);
    connect(m_mouse.get(), &TerminalMouse::linkActivated, this, &TerminalView::linkActivated);
    connect(m_mouse.get(), &TerminalMouse::pasteSelectionRequested, this,
            [this] { pasteText(QApplication::clipboard()->text(QClipboard::Selection)); });
}

// Defined here because the header only declares the canvas and the mouse, and unique_ptr needs
// their full types to delete them.
TerminalView::~TerminalView() = default;

void TerminalView::feed(QByteArrayView bytes)
{
    const Emulator::Effects effects = m_canvas->emulator.feed(bytes);
    // Where the lines in view are gone, as after "clear", the view goes back to following the output.
    m_canvas->viewport.scrollBy(0);
    m_canvas->changed();
    m_mouse->forgetLink();
    searchAgainSoon();

    // The effects come after the view's own update, so a slot that reads the screen finds it as
    // these bytes left it.
    send(effects.reply);
    if (effects.title)
        emit titleChanged(*effects.title);
    if (effects.clipboard)
        emit clipboardWriteRequested(*effects.clipboard);
    if (effects.bell)
        ring();
}

// Bells during the pause are dropped, not queued: of bells at 0, 100 and 260 ms, the first and the
// third are emitted. The timer starts out expired, so the first one rings at once.
void TerminalView::ring()
{
    if (!m_bellPause.hasExpired())
        return;
    m_bellPause.setRemainingTime(250ms);
    emit bell();
}

void TerminalView::sendText(const QString& text)
{
    sendTyped(text.toUtf8());
}

void TerminalView::send(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        emit bytesToSend(bytes);
}

void TerminalView::sendTyped(const QByteArray& bytes)
{
    // An input method's event often commits nothing; that must not cost the user the selection or
    // the place in the scrollback.
    if (bytes.isEmpty())
        return;
    // A frame without need would only delay that of the echo.
    if (m_canvas->selection || m_canvas->viewport.linesBelow() > 0) {
        m_canvas->selection.reset();
        m_canvas->viewport.follow();
        m_canvas->changed();
    }
    emit bytesToSend(bytes);
}

void TerminalView::resetModes()
{
    m_canvas->emulator.resetModes();
    m_canvas->changed();
}

int TerminalView::columns() const
{
    return m_canvas->emulator.screen().columns();
}

int TerminalView::rows() const
{
    return m_canvas->emulator.screen().rows();
}

QSize TerminalView::sizeFor(int columns, int rows) const
{
    return m_canvas->widgetSizeFor(columns, rows);
}

QString TerminalView::screenText() const
{
    return qm::screenText(m_canvas->emulator.screen());
}

QString TerminalView::selectedText() const
{
    // An outdated selection counts as none: copy() then leaves the clipboard as it was.
    return m_canvas->selection && !m_canvas->selection->isOutdated() ? m_canvas->selection->text() : QString();
}

void TerminalView::setFontSize(double size)
{
    m_fontSize = qBound(4.0, size, 200.0);
    applyFont();
}

double TerminalView::fontSize() const
{
    return m_fontSize;
}

void TerminalView::applyFont()
{
    m_canvas->setFontSize(m_fontSize);
    fitCells();
}

void TerminalView::fitCells()
{
    // The order matters: before the first resize the grid must not be fitted to a meaningless
    // widget size.
    if (!m_isLaidOut || !m_canvas->fitToWidget())
        return;
    // The link and the matches were found in the old grid, so both are renewed before sizeChanged
    // is emitted.
    m_mouse->forgetLink();
    if (isSearching())
        search();
    emit sizeChanged(columns(), rows());
}

void TerminalView::setColors(const TerminalColors& colors)
{
    TerminalPalette& palette = m_canvas->emulator.palette();
    for (int entry = 0; const QColor& color : colors.ansi)
        palette.setThemeColor(entry++, color.rgb());
    palette.setThemeColor(TerminalPalette::Foreground, colors.foreground.rgb());
    palette.setThemeColor(TerminalPalette::Background, colors.background.rgb());
    palette.setThemeColor(TerminalPalette::Cursor, colors.cursor.rgb());
    m_canvas->selectionColor = colors.selection;
    m_canvas->invalidate();
}

void TerminalView::setBackgroundOpacity(double opacity)
{
    m_canvas->backgroundOpacity = qBound(0.0, opacity, 1.0);
    // Qt may skip what lies beneath an opaque widget, so the attribute has to go as soon as the
    // parent should show through, as at 0.8.
    setAttribute(Qt::WA_OpaquePaintEvent, opacity >= 1);
    m_canvas->invalidate();
}

QColor TerminalView::backgroundColor() const
{
    return m_canvas->backgroundColor();
}

void TerminalView::copy()
{
    if (const QString text = selectedText(); !text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TerminalView::paste()
{
    // A shortcut that is meant for the search text must not type into the shell.
    if (isSearching() && m_findBar->isAncestorOf(focusWidget()))
        m_findBar->open(QApplication::clipboard()->text());
    else
        pasteText(QApplication::clipboard()->text());
}

void TerminalView::pasteText(const QString& text)
{
    sendTyped(encodePaste(text, m_canvas->emulator.modes()));
}

void TerminalView::selectAll()
{
    const Screen& screen = m_canvas->emulator.screen();
    const Grid& grid = screen.grid();
    m_canvas->selection.emplace(screen, Position{grid.firstLine(), 0}, Selection::Unit::Line);
    m_canvas->selection->extendTo({grid.screenTop() + grid.usedRows() - 1, 0});
    m_canvas->changed();
}

bool TerminalView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepting the override makes Qt deliver the key as a normal press instead of triggering
        // a shortcut. The focus check leaves keys typed into the find bar alone, whose unaccepted
        // events also arrive here.
        if (focusWidget() == this && !isApplicationShortcut(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        send(encodeFocus(event->type() == QEvent::FocusIn, m_canvas->emulator.modes()));
        m_canvas->changed();
        return true;
    case QEvent::Show:
    // The font is applied again because another screen may have another pixel ratio.
    case QEvent::ScreenChangeInternal: applyFont(); break;
    default: break;
    }
    return QWidget::event(event);
}

void TerminalView::paintEvent(QPaintEvent* event)
{
    m_canvas->paint(event->region());
}

void TerminalView::resizeEvent(QResizeEvent*)
{
    // Must be set before applyFont(), or fitCells() would ignore this first size.
    m_isLaidOut = true;
    placeFindBar();
    applyFont();
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    if (isApplicationShortcut(*event) || event->modifiers().testFlag(Qt::MetaModifier))
        return event->ignore();
    if (handleOwnKey(*event))
        return m_canvas->changed();
    constexpr quint32 numLockMask = 0x10;
    // The encoder gets all modifiers, not just the chord, so it can still tell keypad keys apart.
    sendTyped(encodeKey({event->key(), event->modifiers(), event->text(), bool(event->nativeModifiers() & numLockMask)},
                        m_canvas->emulator.modes()));
}

bool TerminalView::handleOwnKey(const QKeyEvent& event)
{
    const bool withShift = chordOf(event) == Qt::ShiftModifier;
    if (event.key() == Qt::Key_Insert && (withShift || chordOf(event) == Qt::ControlModifier)) {
        withShift ? paste() : copy();
        return true;
    }
    // Insert is handled above and so works on the alternate screen too; there the scrolling keys
    // go to the program instead.
    if (!withShift || m_canvas->emulator.screen().isAlternate())
        return false;
    Viewport& viewport = m_canvas->viewport;
    // One line of overlap: 24 rows scroll by 23. A view of a single row still moves by 1.
    const int page = std::max(rows() - 1, 1);
    switch (event.key()) {
    case Qt::Key_PageUp: viewport.scrollBy(-page); return true;
    case Qt::Key_PageDown: viewport.scrollBy(page); return true;
    case Qt::Key_Home: viewport.scrollBy(-viewport.linesAbove()); return true;
    case Qt::Key_End: viewport.follow(); return true;
    default: return false;
    }
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    m_canvas->preedit = event->preeditString();
    m_canvas->changed();
    sendText(event->commitString());
    QApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query != Qt::ImCursorRectangle)
        return QWidget::inputMethodQuery(query);
    const Screen::Cursor cursor = m_canvas->emulator.screen().cursor();
    const QSizeF cell = m_canvas->cellSize();
    return QRectF(QPointF(cursor.column * cell.width(), cursor.row * cell.height()), cell).toRect();
}

void TerminalView::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the mouse can belong to the program; the keyboard's menu key opens the menu regardless.
    if (event->reason() == QContextMenuEvent::Mouse && m_mouse->belongsToProgram(event->modifiers()))
        return;
    // popup() returns at once, so the menu has to outlive this call and deletes itself when
    // closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Tr::tr("Kopieren"), this, &TerminalView::copy)->setEnabled(!selectedText().isEmpty());
    menu->addAction(Tr::tr("Einsetzen"), this, &TerminalView::paste);
    menu->addAction(Tr::tr("Alles auswählen"), this, &TerminalView::selectAll);
    menu->addSeparator();
    menu->addAction(Tr::tr("Suchen…"), this, &TerminalView::showFindBar);
    menu->popup(event->globalPos());
}

void TerminalView::showFindBar()
{
    if (!m_findBar)
        createFindBar();
    const QString selected = selectedText();
    m_findBar->open(selected.contains('\n') ? QString() : selected);
    search();
}

void TerminalView::hideFindBar()
{
    if (!isSearching())
        return;
    // Comes before hide(), since Qt would otherwise choose by itself where the focus of a hidden
    // widget goes.
    setFocus();
    m_findBar->hide();
    // A search still pending would fill in the matches again after the bar has gone.
    m_searchTimer->stop();
    m_canvas->search = {};
    m_canvas->changed();
}

void TerminalView::findNext()
{
    isSearching() ? stepSearch(-1) : showFindBar();
}

void TerminalView::findPrevious()
{
    isSearching() ? stepSearch(1) : showFindBar();
}

void TerminalView::createFindBar()
{
    m_findBar = new FindBar(this);
    placeFindBar();
    // A new query also brings its match into view, with a step of 0. The timer calls search()
    // alone, so that arriving output does not move what the user is reading.
    connect(m_findBar, &FindBar::queryChanged, this, [this] {
        search();
        stepSearch(0);
    });
    connect(m_findBar, &FindBar::olderRequested, this, &TerminalView::findNext);
    connect(m_findBar, &FindBar::newerRequested, this, &TerminalView::findPrevious);
    connect(m_findBar, &FindBar::closeRequested, this, &TerminalView::hideFindBar);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->callOnTimeout(this, &TerminalView::search);
}

void TerminalView::placeFindBar()
{
    if (m_findBar)
        m_findBar->move(std::max(width() - m_findBar->width() - 14, 0), 6);
}

bool TerminalView::isSearching() const
{
    // Not isVisible(): that would also be false while the whole view is hidden, though the user
    // never closed the bar.
    return m_findBar && !m_findBar->isHidden();
}

void TerminalView::search()
{
    Search& search = m_canvas->search;
    const Position bottom{m_canvas->viewport.top() + rows(), -1};
    search.run(m_canvas->emulator.screen(), m_findBar->text(), m_findBar->caseSensitivity(),
               search.current() ? search.current()->begin : bottom);
    m_findBar->showResult(search.currentIndex(), search.count());
    m_canvas->changed();
}

void TerminalView::searchAgainSoon()
{
    // A running timer is not restarted, as steady output would then put the search off for ever.
    if (isSearching() && !m_searchTimer->isActive())
        m_searchTimer->start(200ms);
}

void TerminalView::stepSearch(int distance)
{
    Search& search = m_canvas->search;
    search.step(distance);
    m_findBar->showResult(search.currentIndex(), search.count());
    if (const std::optional<CellRange> match = search.current()) {
        const LineNumber row = match->begin.line - m_canvas->viewport.top();
        // Scrolls for matches below the view, above it or level with the find bar. With cells 16
        // high and the bar's bottom at 40, row 2 (32) scrolls and row 3 (48) stays. The match then
        // lands about mid-view.
        if (row >= rows() || double(row) * m_canvas->cellSize().height() < m_findBar->geometry().bottom())
            m_canvas->viewport.scrollTo(match->begin.line - rows() / 2);
    }
    m_canvas->changed();
}

} // namespace qm
