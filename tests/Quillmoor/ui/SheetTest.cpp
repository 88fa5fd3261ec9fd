/*
 * Opens sheets on a shown window and checks their keys, stacking, lifetime and height.
 * Confirmations go through the fixture's ask, whose callback raises a counter, so a test can tell
 * a confirmed sheet from one that was cancelled or destroyed.
 */
#include "Quillmoor/ui/Sheet.h"

#include "Quillmoor/ui/Alerts.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Switch.h"
#include "Quillmoor/ui/TextField.h"
#include "tests/support/Support.h"

#include <QTest>

namespace qm::test {

namespace {

struct Sheets : testing::Test {
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The guarded pointer turns null when the sheet is deleted, which lets the tests observe its
    // end without touching freed memory.
    QPointer<Sheet> ask(QWidget* owner)
    {
        const Confirmation question{.title = "Löschen?", .confirm = "Löschen", .cancelIdentifier = "cancel"};
        return askToConfirm(owner, question, [this] { ++confirmed; });
    }

    QWidget window;
    int confirmed = 0;
};

} // namespace

TEST_F(Sheets, ReturnConfirmsUnlessTheFocusIsOnCancel)
{
    QTest::keyClick(ask(&window)->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);

    // Escape closes the second sheet without confirming, so the count stays at 1 and the third
    // sheet is the only one with a cancel button to find.
    QTest::keyClick(ask(&window)->focusWidget(), Qt::Key_Escape);
    const auto last = ask(&window);
    QTest::keyClick(SelfTestFrames::find("cancel")->widget, Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(attachedSheet(&window), nullptr);
    // The sheet is detached at once but may be deleted later, hence the wait until the window has
    // no children left.
    EXPECT_TRUE(eventually([&] { return !last && window.children().isEmpty(); }));
}

TEST_F(Sheets, StackAndEndWithTheirOwner)
{
    auto* owner = new QWidget(&window);
    const auto lower = ask(owner);
    const auto upper = ask(lower);
    // The upper sheet is owned by the lower one, yet asking the window returns the topmost of the
    // stack.
    EXPECT_EQ(attachedSheet(&window), upper);

    delete owner;
    // Deleting the owner takes both sheets with it immediately, so nothing is awaited here, and
    // neither counts as confirmed.
    EXPECT_FALSE(lower || upper);
    EXPECT_TRUE(window.children().isEmpty());
    EXPECT_EQ(confirmed, 0);
}

TEST_F(Sheets, GrowWithTheirContentAndScrollWhenTheWindowIsTooLow)
{
    auto* sheet = new Sheet(&window, "Host");
    auto* section = new FormSection;
    section->addRow("Name", identify(new TextField, "first"));
    sheet->body()->addWidget(section);
    identify(sheet->addCancelButton(), "cancel");
    sheet->open();
    const int low = sheet->height();
    EXPECT_LT(low, 200);

    for (int row = 0; row < 30; ++row)
        identify(section->addSwitch("Schalter"), "row." + QString::number(row));
    // Thirty rows need more height than the window has. The last row is then still found but out
    // of view, while the first field and the cancel button remain visible.
    ASSERT_TRUE(eventually([&] { return sheet->height() > 500 && !SelfTestFrames::find("row.29")->isVisible; }));
    EXPECT_LT(sheet->height(), window.height());
    EXPECT_TRUE(SelfTestFrames::find("first")->isVisible);
    EXPECT_TRUE(SelfTestFrames::find("cancel")->isVisible);
}

} // namespace qm::test
