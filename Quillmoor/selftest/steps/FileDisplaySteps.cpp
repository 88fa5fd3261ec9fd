/*
 * Checks how the left pane shows its files: hidden entries, selection by typing and the
 * transparency of the list. Settings are changed directly and the effect is read from the pane or
 * the drawn picture, with a wait for each, since the window follows later. The steps rely on files
 * that must already be in the left folder.
 */
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/Pictures.h"
#include "Quillmoor/selftest/ScopedPreference.h"
#include "Quillmoor/selftest/steps/FileTest.h"
#include "Quillmoor/settings/Settings.h"

namespace qm::selftest {

namespace {

QCoro::Task<> checkHiddenFiles(FileTest& files)
{
    SelfTest& test = files.test;
    FilePane& left = files.left();
    const ScopedPreference keep(settings::filesShowHidden.key);
    settings::filesShowHidden.set(false);
    co_await test.expect("Einstellung blendet versteckte Dateien aus", [&] {
        const std::vector<FileEntry> entries = left.entries();
        // none_of is true for an empty list, so a pane that shows nothing at all has to be ruled
        // out.
        return !entries.empty() && std::ranges::none_of(entries, &FileEntry::isHidden);
    });
    test.screenshot("25b-ohne-versteckte");
    settings::filesShowHidden.set(true);
    co_await test.expect("… und wieder ein", [&] { return FileTest::lists(left, ".versteckt"); });
}

QCoro::Task<> checkTypeAhead(FileTest& files)
{
    SelfTest& test = files.test;
    FilePane& left = files.left();
    const auto cursorText = [&] { return FileTest::cursorText(left); };
    co_await test.press(Qt::Key_Left);
    co_await test.type("G");
    co_await test.expect(
        "Taste 'G' wählt 'groß.bin'",
        [&] {
            const QByteArray path = files.localPath("groß.bin");
            return left.cursor() == path && left.marked() == QSet{path};
        },
        cursorText);
    // Beyond the pause after which typing starts a new search.
    co_await delay(1200ms);
    // Without the pause these letters would continue the search for 'G' and look for 'Gum'.
    co_await test.type("um");
    co_await test.expect(
        "Tippen 'um' wählt 'umbenannt.txt'", [&] { return left.cursor() == files.localPath("umbenannt.txt"); },
        cursorText);
}

QCoro::Task<> checkTransparency(FileTest& files)
{
    SelfTest& test = files.test;
    const ScopedPreference keep(settings::windowOpacity.key);
    settings::windowOpacity.set(0.6);
    // Accepts values between 0.54 and 0.66. Two layers of 0.6 on top of each other would give 1 -
    // 0.4 * 0.4 = 0.84 and fail.
    co_await test.expect(
        "Transparenz im SFTP-Tab ≈ 0,6 (eine Ebene)", [] { return std::abs(alpha("pane.left.list", 2) - 0.6) < 0.06; },
        [] { return numberText(alpha("pane.left.list", 2)); });
    test.screenshot("25a-sftp-transparent");
}

} // namespace

QCoro::Task<> checkHiddenAndTyping(FileTest& files)
{
    co_await checkHiddenFiles(files);
    co_await checkTypeAhead(files);
    co_await checkTransparency(files);
}

} // namespace qm::selftest
