#pragma once

#include <QStringList>
#include <QTextLayout>

namespace qm {

/// Text without its markers, and the formats they stood for.
struct StyledText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

/// Reads **bold** and `code`; a marker without its partner stays as it is. %1 to %9 stand for the arguments, which
/// are never read as markup.
StyledText parseInlineMarkdown(const QString& markdown, const QStringList& arguments = {});

} // namespace qm
