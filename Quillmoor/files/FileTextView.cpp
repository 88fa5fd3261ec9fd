/*
 * Shows read-only text whose long lines may carry extra breaks for display, while copying and
 * searching work on the text without them. m_lines translates between the two: positions from the
 * text cursor go through it before they meet the text, and match positions go back through it
 * before they are selected. The find bar drives search(), which rebuilds m_matches and hands over
 * to showMatch(), and its older and newer requests step from m_current.
 */
#include "Quillmoor/files/FileTextView.h"

#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/ui/Fonts.h"
#include "QuillmoorTerminal/view/FindBar.h"

#include <QKeyEvent>
#include <QMimeData>

namespace qm {

FileTextView::FileTextView(const QString& text) : m_lines(text), m_findBar(new FindBar(this, FindBar::Direction::down))
{
    setReadOnly(true);
    setFrameShape(NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(12);
    const auto applyFont = [this] { setFont(monoFont(qRound(settings::filesFontSize.get()))); };
    settings::filesFontSize.observe(this, applyFont);
    applyFont();
    setPlainText(m_lines.shown());

    m_findBar->hide();
    connect(m_findBar, &FindBar::queryChanged, this, &FileTextView::search);
    connect(m_findBar, &FindBar::olderRequested, this, [this] { showMatch(m_current - 1); });
    connect(m_findBar, &FindBar::newerRequested, this, [this] { showMatch(m_current + 1); });
    connect(m_findBar, &FindBar::closeRequested, this, [this] {
        setFocus();
        m_findBar->hide();
    });
}

void FileTextView::beginSearch()
{
    // Only the first line of the selection becomes the query.
    m_findBar->open(selectedText().section('\n', 0, 0));
}

QString FileTextView::selectedText() const
{
    const QTextCursor cursor = textCursor();
    return m_lines.textBetween(cursor.selectionStart(), cursor.selectionEnd());
}

QMimeData* FileTextView::createMimeDataFromSelection() const
{
    // The lines as the file has them, without the breaks that are only for showing.
    auto* data = new QMimeData;
    data->setText(selectedText());
    return data;
}

// Positions in m_matches belong to the unbroken text, so a query is found even where a display
// break splits it.
void FileTextView::search()
{
    const QString& text = m_lines.text();
    const QString query = m_findBar->text();
    const auto next = [&](qsizetype from) { return text.indexOf(query, from, m_findBar->caseSensitivity()); };
    m_matches.clear();
    // The next search starts behind the match, so matches do not overlap: "aa" in "aaaa" is found
    // at 0 and 2. An empty query must not enter the loop, since it would match without advancing.
    for (qsizetype at = query.isEmpty() ? -1 : next(0); at >= 0; at = next(at + query.size()))
        m_matches << at;
    // Picks the first match at or after the selection. If there is none, the number equals the
    // count and showMatch() wraps it to the first.
    const qsizetype from = m_lines.textAt(textCursor().selectionStart());
    showMatch(std::ranges::lower_bound(m_matches, from) - m_matches.begin());
}

void FileTextView::showMatch(qsizetype number)
{
    QTextCursor cursor = textCursor();
    if (m_matches.isEmpty()) {
        cursor.setPosition(cursor.selectionStart());
    } else {
        // Adding the count first lets -1 wrap too: with 3 matches, -1 gives 2 and 3 gives 0.
        m_current = (number + m_matches.size()) % m_matches.size();
        const qsizetype match = m_matches[m_current];
        cursor.setPosition(int(m_lines.shownAt(match)));
        cursor.setPosition(int(m_lines.shownEnd(match + m_findBar->text().size())), QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    m_findBar->showResult(int(m_current), int(m_matches.size()));
    // Not where the find bar may cover it.
    if (cursor.hasSelection())
        centerCursor();
}

void FileTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Find))
        beginSearch();
    else
        QPlainTextEdit::keyPressEvent(event);
}

void FileTextView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    m_findBar->move(width() - m_findBar->width() - 16, 8);
}

} // namespace qm
