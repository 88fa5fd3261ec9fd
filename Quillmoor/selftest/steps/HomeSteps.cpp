/*
 * Walks through the sections in the sidebar, opens the key import sheet with its file dialog and
 * compares the frames of the rows in the host list. It first waits for the Key-Host row, so that
 * the first picture shows a filled list. checkKeyImportSheet ends by going back to the hosts
 * section, before checkAlignment measures the rows.
 */
#include "Quillmoor/app/HostsHomeView.h"
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/steps/Steps.h"

#include <QFileDialog>

namespace qm::selftest {

namespace {

// The strings are taken by value, so the coroutine keeps its own copies while it is suspended.
QCoro::Task<> visitSection(SelfTest& test, QString identifier, SidebarSection section, QString picture)
{
    const bool clicked = co_await test.click(identifier);
    test.check("Klick " + identifier, clicked && test.mainWindow().home().section() == section);
    test.screenshot(picture);
}

QCoro::Task<> checkFileDialog(SelfTest& test)
{
    // Looked up again at each use, because the current sheet changes while the steps run. The cast
    // gives null for a sheet that is not a file dialog, such as the import sheet.
    const auto dialog = [&] { return qobject_cast<QFileDialog*>(test.sheet()); };
    const bool isShown = co_await waitUntil([&] { return dialog() && dialog()->isActiveWindow(); });
    // The lines below use the dialog without testing for null, so the function has to leave here.
    // The caller then still closes the import sheet.
    if (!isShown) {
        test.check("Dateiauswahl erscheint", false);
        co_return;
    }
    const QString folder = dialog()->directory().absolutePath();
    test.check("Dateiauswahl öffnet in ~/.ssh", folder.endsWith("/.ssh"), folder);
    test.check("Dateiauswahl zeigt versteckte Dateien", dialog()->filter().testFlag(QDir::Hidden));
    test.screenshotSheet("03b-dateiauswahl");
    // Dismisses the file dialog; the import sheet is closed by the caller with its own button.
    co_await test.press(Qt::Key_Escape);
}

QCoro::Task<> checkKeyImportSheet(SelfTest& test)
{
    co_await test.click("sidebar.keys");
    co_await test.checkClick("Klick 'Importieren…'", "keys.import");
    const bool wasOpen = co_await waitUntil([&] { return test.sheet() && test.sheet()->isActiveWindow(); });
    co_await test.checkClick("Klick 'Datei wählen…'", "keyimport.file");
    co_await checkFileDialog(test);
    co_await test.checkClick("Import-Sheet schließen", "keyimport.cancel");
    // wasOpen is part of the condition because a sheet that never opened would also leave no sheet
    // behind.
    co_await test.expect("Sheet zu", [&] { return wasOpen && !test.sheet(); });
    co_await test.click("sidebar.hosts");
}

QCoro::Task<> checkAlignment(SelfTest& test)
{
    QRect local;
    QRect host;
    // Fetches both frames anew each time it is asked, so a layout that is still settling is
    // measured again, and the detail text shows the last values. Left edge and width may each
    // differ by less than 1.5: in whole pixels, 20 against 21 passes and 20 against 22 does not.
    const auto areAligned = [&] {
        local = SelfTestFrames::all("host.local").value(0).frame;
        host = SelfTestFrames::all("host.row.").value(0).frame;
        return local.isValid() && host.isValid() && std::abs(local.left() - host.left()) < 1.5 &&
               std::abs(local.width() - host.width()) < 1.5;
    };
    const auto frames = [&]() -> QString {
        return local.isValid() && host.isValid() ? "lokal " + frameText(local) + " host " + frameText(host)
                                                 : "Frames fehlen";
    };
    co_await test.expect("'Lokales Terminal' in einer Flucht mit den Hosts", areAligned, frames);
}

} // namespace

QCoro::Task<> runHomeSteps(SelfTest& test)
{
    co_await waitUntil([] { return SelfTestFrames::find("host.row.Key-Host").has_value(); });
    test.screenshot("02-hostliste");
    co_await visitSection(test, "sidebar.keys", SidebarSection::keys, "03-keys");
    co_await visitSection(test, "sidebar.knownHosts", SidebarSection::knownHosts, "04-knownhosts");
    co_await visitSection(test, "sidebar.hosts", SidebarSection::hosts, "05-hosts");
    co_await checkKeyImportSheet(test);
    co_await checkAlignment(test);
}

} // namespace qm::selftest
