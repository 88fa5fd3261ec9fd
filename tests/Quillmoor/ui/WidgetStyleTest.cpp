/*
 * Asks WidgetStyle for the label and arrow rectangles of a header section and checks that the
 * arrow follows the text, whatever its length, icon or alignment. Nothing is painted.
 */
#include "Quillmoor/ui/WidgetStyle.h"

#include "tests/support/Support.h"

#include <QPixmap>
#include <QStyleOptionHeader>

namespace qm::test {

TEST(WidgetStyle, PutsTheSortArrowBesideItsOwnLabel)
{
    WidgetStyle style;
    QStyleOptionHeader header;
    header.rect = {0, 0, 400, 26};
    header.state = QStyle::State_Horizontal;
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    header.text = "Name";
    header.sortIndicator = QStyleOptionHeader::SortDown;
    // Captures the header by reference, so each call measures it with the changes made since.
    const auto arrowLeft = [&] { return style.subElementRect(QStyle::SE_HeaderArrow, &header, nullptr).left(); };
    const int textEnd = style.subElementRect(QStyle::SE_HeaderLabel, &header, nullptr).left() +
                        header.fontMetrics.horizontalAdvance(header.text);

    const int beside = arrowLeft();
    EXPECT_GT(beside, textEnd);
    EXPECT_LT(beside, textEnd + 10);

    // The file dialog's model indents the first label with an empty picture.
    QPixmap indent(16, 1);
    indent.fill(Qt::transparent);
    header.icon = QIcon(indent);
    // The transparent picture is 16 pixels wide and must push the arrow along by at least as much.
    EXPECT_GE(arrowLeft(), beside + 16);
    header.icon = {};

    header.text = QString(200, 'x');
    // This text is wider than the 400 pixel section, so the arrow has to stop at the edge.
    EXPECT_LE(style.subElementRect(QStyle::SE_HeaderArrow, &header, nullptr).right(), header.rect.right());

    header.text = "Größe";
    header.textAlignment = Qt::AlignRight | Qt::AlignVCenter;
    EXPECT_GT(arrowLeft(), 350);
}

} // namespace qm::test
