#pragma once

#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Markdown.h"
#include "Quillmoor/ui/Palette.h"

#include <QTextEdit>

#include <map>

namespace qm {

/// Plain text that looks like a wrapping label and can be selected and copied. Change it with setPlainText.
class SelectableText : public QTextEdit {
    Q_OBJECT

public:
    explicit SelectableText(const QString& text = {}, const QFont& font = uiFont(),
                            const QColor& color = Palette::text);

    /// Text with the formats of parsed Markdown.
    void setStyledText(const StyledText& styled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    QSize textSize(int width) const;

    mutable std::map<int, QSize> m_sizes;
};

} // namespace qm
