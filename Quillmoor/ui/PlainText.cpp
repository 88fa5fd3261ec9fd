/*
 * Prepares text for widgets that would otherwise read markup or mnemonics in it, always by way of
 * shownText.
 */
#include "Quillmoor/ui/PlainText.h"

#include "Quillmoor/ui/ShownText.h"

#include <QWidget>

namespace qm {

QString withoutMnemonics(const QString& text)
{
    // A tab would start a menu item's shortcut column.
    return shownText(text).replace('&', "&&").replace('\t', ' ').replace('\n', ' ');
}

QString plainToolTip(const QString& text)
{
    constexpr int longestLine = 70;
    if (text.isEmpty())
        return {};
    // One arg call fills both places, so a "%2" inside the text stays as written.
    return QString("<qt><div style='white-space:%1'>%2</div></qt>")
        .arg(text.size() > longestLine ? "pre-wrap" : "pre", shownText(text).toHtmlEscaped());
}

void setPlainToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(plainToolTip(text));
    widget->setAccessibleDescription(shownText(text));
}

} // namespace qm
