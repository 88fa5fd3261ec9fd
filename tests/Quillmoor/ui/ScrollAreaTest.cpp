/*
 * Checks that a ScrollArea lays its single scroll bar over the content instead of taking width
 * from it, and that wheel, bar and content position stay in step. The fixture shows a 300 by 200
 * area around content 1000 pixels high.
 */
#include "Quillmoor/ui/Layout.h"
#include "tests/support/Support.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace qm::test {

namespace {

struct ScrollAreas : testing::Test {
    void SetUp() override
    {
        content->setFixedHeight(1000);
        area.resize(300, 200);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    QList<QScrollBar*> shownBars() const
    {
        QList<QScrollBar*> bars = area.findChildren<QScrollBar*>();
        bars.removeIf([](const QScrollBar* bar) { return !bar->isVisible(); });
        return bars;
    }

    // Must stay declared before the area: members are initialized in this order, and the area's
    // layout takes this pointer.
    QWidget* content = new QWidget;
    ScrollArea area{vbox(0, {content})};
};

} // namespace

TEST_F(ScrollAreas, ShowOneBarOverTheContentThatWheelAndDragMove)
{
    ASSERT_EQ(shownBars().size(), 1);
    QScrollBar* bar = shownBars().front();
    EXPECT_EQ(bar->mapTo(&area, QPoint(bar->width(), bar->height())), QPoint(area.width(), area.height()));
    EXPECT_EQ(area.viewport()->width(), area.width());
    EXPECT_EQ(bar->maximum(), 1000 - area.viewport()->height());
    EXPECT_EQ(bar->pageStep(), area.viewport()->height());

    const QPoint inside(100, 100);
    // An angle of -120 is one notch of a common wheel, turned down.
    QWheelEvent wheel(inside, area.viewport()->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area.viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(area.widget()->y(), -bar->value());

    bar->setValue(bar->maximum());
    EXPECT_EQ(area.widget()->y(), -bar->maximum());

    area.resize(300, 400);
    // The range is the content height less the viewport height: 1000 - 400 = 600.
    EXPECT_TRUE(eventually([&] { return bar->pageStep() == 400 && bar->maximum() == 600; }));
    content->setFixedHeight(100);
    EXPECT_TRUE(eventually([&] { return shownBars().isEmpty(); }));
}

} // namespace qm::test
