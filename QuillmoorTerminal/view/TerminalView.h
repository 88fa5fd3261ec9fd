#pragma once

#include "QuillmoorTerminal/view/TerminalColors.h"

#include <QDeadlineTimer>
#include <QWidget>

#include <memory>

class QTimer;

namespace qm {

class FindBar;
class TerminalCanvas;
class TerminalMouse;

/// An xterm-256color terminal: shows the bytes it is fed and reports the user's input as bytes to send.
///
/// Its only margin is a slim scroll bar on the right. It starts at 80 by 24 cells. While it has the focus it claims
/// every key from the application's shortcuts except Ctrl+Shift+letter, Ctrl with + = - 0 or a comma, Ctrl+PgUp/PgDn
/// and Alt+1 to Alt+9. Alt acts as Meta.
class TerminalView : public QWidget {
    Q_OBJECT

public:
    explicit TerminalView(QWidget* parent = nullptr);
    ~TerminalView() override;

    /// Takes a program's output, cut at any byte. Painting follows with the next frame.
    void feed(QByteArrayView bytes);
    /// Sends the text as if it had been typed.
    void sendText(const QString& text);
    /// Undoes what a program that was cut off has left switched on: a half-read sequence, the alternate screen, mouse
    /// reports, colours, margins. The text stays.
    void resetModes();

    int columns() const;
    int rows() const;
    /// The size of a view that has exactly so many cells.
    QSize sizeFor(int columns, int rows) const;
    QSize sizeHint() const override { return sizeFor(80, 24); }
    /// The rows of the screen without trailing blanks, joined by line feeds; empty rows at the end are left out.
    QString screenText() const;
    QString selectedText() const;

    /// In logical pixels.
    void setFontSize(double size);
    double fontSize() const;

    void setColors(const TerminalColors& colors);
    /// With 0 the view paints no background of its own, so that whatever its parent has painted shows through.
    void setBackgroundOpacity(double opacity);
    /// The background colour, with that opacity as its alpha.
    QColor backgroundColor() const;

public slots:
    /// Puts the selection on the clipboard.
    void copy();
    void paste();
    void selectAll();
    void showFindBar();
    void hideFindBar();
    /// A search runs from the newest output upwards, so the next match is an older one.
    void findNext();
    void findPrevious();

signals:
    /// Keys, pasted text, mouse reports and the answers to a program's queries.
    void bytesToSend(const QByteArray& bytes);
    void sizeChanged(int columns, int rows);
    void titleChanged(const QString& title);
    /// The user has clicked a link with Ctrl held. The text comes from outside and may have any scheme.
    void linkActivated(const QString& link);
    /// At most a few times per second, however often the program rings.
    void bell();
    /// The program asks to put these bytes on the clipboard.
    void clipboardWriteRequested(const QByteArray& bytes);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void send(const QByteArray& bytes);
    void sendTyped(const QByteArray& bytes);
    void pasteText(const QString& text);
    bool handleOwnKey(const QKeyEvent& event);
    void applyFont();
    void fitCells();
    void ring();

    void createFindBar();
    void placeFindBar();
    bool isSearching() const;
    void search();
    void searchAgainSoon();
    void stepSearch(int distance);

    std::unique_ptr<TerminalCanvas> m_canvas;
    std::unique_ptr<TerminalMouse> m_mouse;
    FindBar* m_findBar = nullptr;
    QTimer* m_searchTimer = nullptr;
    QDeadlineTimer m_bellPause;
    double m_fontSize = 13;
    /// Until the first resize the widget has no size that means anything.
    bool m_isLaidOut = false;
};

} // namespace qm
