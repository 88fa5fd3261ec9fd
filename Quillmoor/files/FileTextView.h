#pragma once

#include "Quillmoor/files/ShortLines.h"

#include <QPlainTextEdit>

namespace qm {

class FindBar;

/// Text to read, select and search, in the size of the file lists.
class FileTextView : public QPlainTextEdit {
public:
    explicit FileTextView(const QString& text);

    /// Opens the find bar, with the selected text in it.
    void beginSearch();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString selectedText() const;
    void search();
    void showMatch(qsizetype number);

    const ShortLines m_lines;
    FindBar* m_findBar;
    /// Where each match begins in the text.
    QList<qsizetype> m_matches;
    qsizetype m_current = 0;
};

} // namespace qm
