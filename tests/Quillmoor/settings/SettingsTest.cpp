#include "Quillmoor/settings/Settings.h"

#include "QuillmoorPlatform/Preferences.h"
#include "tests/support/Support.h"

namespace qm::test {

TEST(Settings, StoredNumbersAreCheckedWhenRead)
{
    const struct {
        std::optional<Preferences::Value> stored;
        double fontSize;
        double opacity;
    } cases[] = {
        {0.0, 13, 0.4}, {-2.0, 13, 0.4},       {0.7, 8, 0.7}, {qint64(15), 15, 1},
        {1e300, 32, 1}, {QString("9"), 13, 1}, {true, 13, 1}, {std::nullopt, 13, 1},
    };
    for (const auto& each : cases) {
        Preferences::standard().set("terminal.fontSize", each.stored);
        Preferences::standard().set("window.opacity", each.stored);
        EXPECT_EQ(settings::terminalFontSize.get(), each.fontSize);
        EXPECT_EQ(settings::windowOpacity.get(), each.opacity);
    }
}

TEST(Settings, AnObserverHearsOnlyOfItsOwnKey)
{
    const QObject receiver;
    QList<bool> seen;
    settings::autoReconnect.observe(&receiver, [&] { seen.append(settings::autoReconnect.get()); });
    settings::autoReconnect.set(false);
    settings::autoCloseEnded.set(true);
    settings::autoCloseEnded.remove();
    settings::autoReconnect.remove();
    EXPECT_THAT(seen, testing::ElementsAre(false, true));
}

} // namespace qm::test
