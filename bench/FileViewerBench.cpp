/*
 * Measures how the file viewer copes with a file that is one line of 2 MiB. The file is opened and
 * closed three times in the same session, and each opening yields both the longest stall and the
 * time until the text shows. The medians of the two are held against separate limits.
 */
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/ui/Appearance.h"
#include "bench/Bench.h"
#include "tests/Quillmoor/files/ShownViewer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace qm::bench {
namespace {

using namespace test;

constexpr qsizetype lineBytes = 2 << 20;
constexpr double stallLimitMilliseconds = 100;
constexpr double shownLimitMilliseconds = 1000;

// Both figures are in milliseconds and come from the same opening.
struct Opening {
    double longestStall = 0;
    double untilShown = 0;
};

/// Opens the file of the left pane's cursor in the viewer until its text is on the screen, and closes it again.
Opening openViewer(FileBrowserSession& browser)
{
    QElapsedTimer clock;
    clock.start();
    const ShownViewer shown = showViewer(browser, 300s);
    if (!shown.view)
        throw Error("the viewer did not show the text");
    // Read before the viewer is closed, so that closing does not count.
    const Opening result{double(shown.longestStall.count()), double(clock.elapsed())};
    browser.closeViewer();
    // The next round must not begin while the old text view still exists, or a search for the view
    // could find that one.
    if (!eventually([&] { return !browser.view()->window()->findChild<FileTextView*>(); }))
        throw Error("the viewer did not close");
    return result;
}

const Benchmark longLine("files-viewer-long-line", [] {
    installAppearance();
    const QTemporaryDir folder(QCoreApplication::applicationDirPath() + "/viewer");
    // No line break anywhere: 2 << 20 gives 2,097,152 times 'x' in a single line.
    writeFile(folder.filePath("minified.js"), QByteArray(lineBytes, 'x'));
    // The store gets a folder of its own, because the wait below expects exactly one row in the
    // listed folder.
    const QTemporaryDir storeFolder;
    ModelContainer store(storeFolder.path());
    FileBrowserSession browser(store.mainContext());
    browser.view()->resize(1100, 700);
    browser.view()->show();
    FilePane& pane = browser.left();
    pane.navigate(QFile::encodeName(folder.path()));
    if (!eventually([&] { return pane.isReady() && !pane.loading() && pane.rowCount() == 1; }))
        throw Error("the folder was not listed");
    pane.setCursor(QFile::encodeName(folder.filePath("minified.js")));

    std::vector<Opening> rounds;
    for (int count = 0; count < 3; ++count)
        rounds.push_back(openViewer(browser));
    // Takes the field as a member pointer, so one function serves both figures. Of 80, 120 and 90
    // the sorted middle, index 3 / 2 = 1, is 90. It needs at least one round.
    const auto median = [&](double Opening::*field) {
        std::vector<double> values;
        for (const Opening& opening : rounds)
            values.push_back(opening.*field);
        std::ranges::sort(values);
        return values[values.size() / 2];
    };
    report({"longest stall, viewer opens a 2 MiB line",
            "ms",
            "limit",
            {median(&Opening::longestStall), stallLimitMilliseconds},
            atMost(1)});
    report({"viewer shows a 2 MiB line",
            "ms",
            "limit",
            {median(&Opening::untilShown), shownLimitMilliseconds},
            atMost(1)});
});

} // namespace
} // namespace qm::bench
