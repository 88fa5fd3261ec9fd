#pragma once

#include <QString>

class QWidget;

namespace qm {

/// A text for a menu item, check box or other control of Qt's that would read "&" as a mnemonic.
QString withoutMnemonics(const QString& text);

/// A text for Qt::ToolTipRole or QToolTip, which would guess HTML. Long texts wrap.
QString plainToolTip(const QString& text);

/// Sets a tooltip that shows the text as it stands.
void setPlainToolTip(QWidget* widget, const QString& text);

} // namespace qm
