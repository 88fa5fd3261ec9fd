/*
 * Looks widgets up by identifier through SelfTestFrames and checks the frame and state reported
 * for them, up to the point where the widget is deleted. Rows of an item view are not widgets, so
 * a callback supplies a name and a rectangle for each index instead.
 */
#include "Quillmoor/ui/Identifier.h"

#include "tests/support/Support.h"

#include <QListWidget>

namespace qm::test {

TEST(SelfTestFrames, FollowAWidgetUntilItGoes)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* control = identify(new QWidget(panel), "a.b");
    panel->setGeometry(10, 20, 100, 100);
    control->setGeometry(1, 2, 30, 40);
    EXPECT_FALSE(SelfTestFrames::find("a.b"));

    window.show();
    panel->setEnabled(false);
    const auto found = SelfTestFrames::find("a.b");
    ASSERT_TRUE(found);
    // Frames are relative to the window: 10 + 1 and 20 + 2 give the corner (11, 22). The disabled
    // state comes from the panel, as the control itself was never disabled.
    EXPECT_EQ(found->frame, QRect(11, 22, 30, 40));
    EXPECT_TRUE(found->isVisible);
    EXPECT_FALSE(found->isEnabled);
    EXPECT_FALSE(SelfTestFrames::find("a."));

    delete control;
    EXPECT_FALSE(SelfTestFrames::find("a.b", SelfTestFrames::Scope::AlsoHidden));
}

TEST(SelfTestFrames, OfferTheRowsOfAnItemView)
{
    QListWidget list;
    for (int row = 0; row < 100; ++row)
        list.addItem(QString::number(row));
    identifyRows(&list, [](const QModelIndex& index, const QRect& rect) {
        return PaintedControls{{"row." + index.data().toString(), rect}};
    });
    list.show();

    const auto third = SelfTestFrames::find("row.2");
    ASSERT_TRUE(third && third->isVisible);
    EXPECT_EQ(list.indexAt(third->rect.center()).row(), 2);
    // A row scrolled out of view is still found, only not visible.
    EXPECT_FALSE(SelfTestFrames::find("row.99")->isVisible);

    delete list.item(2);
    EXPECT_FALSE(SelfTestFrames::find("row.2"));
}

} // namespace qm::test
