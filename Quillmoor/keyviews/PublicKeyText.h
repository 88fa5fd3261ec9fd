#pragma once

#include "Quillmoor/ui/SelectableText.h"

namespace qm {

/// A public key line that can be selected. Where it needs more than the given number of lines it is shortened in the
/// middle, and a selection across the gap still copies what the gap stands for.
class PublicKeyText : public SelectableText {
public:
    explicit PublicKeyText(QString line, int maximumLines = 8);

protected:
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    const QString m_line;
    const int m_maximumLines;
    /// Where the gap is, and how many characters it hides beyond the one that shows it.
    qsizetype m_gap = 0;
    qsizetype m_hidden = 0;
};

} // namespace qm
