#include "Quillmoor/hosts/LocalTerminalRow.h"

#include "Quillmoor/hostwidgets/HostRow.h"
#include "tests/support/Support.h"

#include <QTest>
#include <QWindow>

// Qt GUI's entry for synthetic input, the one that the window system's own events take.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers modifiers, int timestamp);

namespace qm::test {
namespace {

TEST(LocalTerminalRow, OpensOnTheSecondClickOfASeriesAndOnEveryOneAfterIt)
{
    int opened = 0;
    LocalTerminalRow row([&] { ++opened; });
    row.resize(400, HostRow::height);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

    // Qt tells the clicks of a series by their timestamps, so these are set here and the machine's load plays no part.
    int clock = 10000;
    const auto clickAfter = [&](int milliseconds) {
        clock += milliseconds;
        QWindow* window = row.windowHandle();
        const QPointF point = row.rect().center();
        const QPointF global = window->mapToGlobal(point);
        qt_handleMouseEvent(window, point, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, clock);
        qt_handleMouseEvent(window, point, global, {}, Qt::LeftButton, QEvent::MouseButtonRelease, {}, clock + 1);
        return opened;
    };
    const int apart = 3 * QApplication::doubleClickInterval();
    const int quick = QApplication::doubleClickInterval() / 4;

    EXPECT_EQ(clickAfter(0), 0) << "a single click does nothing";
    EXPECT_EQ(clickAfter(quick), 1);
    EXPECT_EQ(clickAfter(quick), 2) << "the third click of a series opens another one";
    EXPECT_EQ(clickAfter(apart), 2) << "a click long after begins a new series";
    EXPECT_EQ(clickAfter(apart), 2);
    EXPECT_EQ(clickAfter(quick), 3);
}

} // namespace
} // namespace qm::test
