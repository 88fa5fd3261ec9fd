#include "Quillmoor/files/FileTextView.h"

#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/ui/Fonts.h"
#include "QuillmoorTerminal/view/FindBar.h"

#include <QKeyEvent>

namespace qm {

FileTextView::FileTextView(const QString& text) : m_findBar(new FindBar(this, FindBar::Direction::down))
{
    setReadOnly(true);
    setFrameShape(NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(12);
    const auto applyFont = [this] { setFont(monoFont(qRound(settings::filesFontSize.get()))); };
    settings::filesFontSize.observe(this, applyFont);
    applyFont();
    setPlainText(text);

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
    m_findBar->open(textCursor().selectedText().section(QChar::ParagraphSeparator, 0, 0));
}

void FileTextView::search()
{
    const QString text = document()->toRawText();
    const QString query = m_findBar->text();
    const auto next = [&](qsizetype from) { return text.indexOf(query, from, m_findBar->caseSensitivity()); };
    m_matches.clear();
    for (qsizetype at = query.isEmpty() ? -1 : next(0); at >= 0; at = next(at + query.size()))
        m_matches << int(at);
    showMatch(std::ranges::lower_bound(m_matches, textCursor().selectionStart()) - m_matches.begin());
}

void FileTextView::showMatch(qsizetype number)
{
    QTextCursor cursor = textCursor();
    if (m_matches.isEmpty()) {
        cursor.setPosition(cursor.selectionStart());
    } else {
        m_current = (number + m_matches.size()) % m_matches.size();
        cursor.setPosition(m_matches[m_current]);
        cursor.setPosition(cursor.position() + int(m_findBar->text().size()), QTextCursor::KeepAnchor);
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
