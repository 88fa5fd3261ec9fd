/*
 * Extends TextField with a painted symbol and an Escape that first empties the field.
 */
#include "Quillmoor/ui/SearchField.h"

#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/Symbols.h"

#include <QKeyEvent>
#include <QPainter>

namespace qm {

SearchField::SearchField(const QString& placeholder) : TextField(placeholder)
{
    setClearButtonEnabled(true);
    // Shifts the text right to make room for the symbol that paintEvent draws.
    setTextMargins(19, 0, 0, 0);
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    // Only an empty field passes Escape on to TextField.
    if (event->key() == Qt::Key_Escape && !text().isEmpty())
        clear();
    else
        TextField::keyPressEvent(event);
}

void SearchField::paintEvent(QPaintEvent* event)
{
    TextField::paintEvent(event);
    QPainter painter(this);
    paintSymbol(painter, QRect(9, 0, 12, height()), "magnifyingglass", 12, Palette::muted);
}

} // namespace qm
