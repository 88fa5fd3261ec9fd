#include "Quillmoor/settingswindow/SettingsView.h"

#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Switch.h"
#include "QuillmoorPlatform/Preferences.h"
#include "tests/Quillmoor/store/StoreFixture.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace qm::test {
namespace {

struct SettingsViewTest : StoreFixture {
    SettingsViewTest()
    {
        for (const char* key : settings::syncedKeys)
            Preferences::standard().remove(key);
    }

    void open()
    {
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    template <typename Widget = QWidget>
    Widget* control(const QString& identifier) const
    {
        auto* found = view.findChild<Widget*>(identifier);
        EXPECT_TRUE(found) << identifier.toStdString();
        return found;
    }

    QString text(const QString& identifier) const { return control<Label>(identifier)->text(); }

    void click(const QString& identifier) const
    {
        auto* widget = control(identifier);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    SettingsView view{context};
};

TEST_F(SettingsViewTest, OpeningAndLookingThroughTheTabsWritesNothing)
{
    const QSignalSpy written(&Preferences::standard(), &Preferences::changed);
    open();
    for (const char* tab : {"settings.tab.terminal", "settings.tab.highlight", "settings.tab.general"}) {
        click(tab);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(written.count(), 0);

    EXPECT_EQ(text("settings.fontSize"), "13 pt");
    EXPECT_EQ(text("settings.transparency"), "Aus");
    EXPECT_TRUE(control<Switch>("settings.autoReconnect")->isChecked());
    EXPECT_FALSE(control<Switch>("settings.autoCloseEnded")->isChecked());
    EXPECT_TRUE(control<Switch>("settings.showHidden")->isChecked());
}

TEST_F(SettingsViewTest, ValuesFromElsewhereShowAtOnceAsWholeNumbers)
{
    open();
    const struct {
        double opacity;
        const char* shown;
    } cases[] = {{0.9995, "Aus"}, {0.998, "0 %"}, {0.995, "1 %"}, {0.85, "15 %"}, {0.4, "60 %"}, {0.1, "60 %"}};
    for (const auto& each : cases) {
        settings::windowOpacity.set(each.opacity);
        EXPECT_EQ(text("settings.transparency"), each.shown) << each.opacity;
    }
    Preferences::standard().set(settings::terminalFontSize.key, 13.7);
    EXPECT_EQ(text("settings.fontSize"), "13 pt");
    settings::autoReconnect.set(false);
    EXPECT_FALSE(control<Switch>("settings.autoReconnect")->isChecked());
}

TEST_F(SettingsViewTest, EachControlWritesItsKeyTheMomentItChanges)
{
    open();
    click("settings.tab.terminal");
    click("theme.Night Owl");
    EXPECT_EQ(settings::terminalTheme.get(), "Night Owl");
    click("settings.fontSize.larger");
    EXPECT_EQ(Preferences::standard().number(settings::terminalFontSize.key), 14);
    QTest::keyClick(control<QSlider>("settings.opacity"), Qt::Key_Left);
    EXPECT_DOUBLE_EQ(settings::windowOpacity.get(), 0.99);
    EXPECT_EQ(text("settings.transparency"), "1 %");

    click("settings.tab.general");
    click("settings.autoCloseEnded");
    EXPECT_EQ(Preferences::standard().flag(settings::autoCloseEnded.key), true);
}

} // namespace
} // namespace qm::test
