#include "Quillmoor/app/FatalErrorWindow.h"
#include "Quillmoor/app/QuillmoorApp.h"
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/app/SingleInstance.h"
#include "Quillmoor/app/StoreFolder.h"
#include "Quillmoor/lock/AppLock.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/selftest/Run.h"
#include "Quillmoor/settings/UnreadablePreferences.h"
#include "Quillmoor/sshimport/ImportDryRun.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/store/StoreError.h"
#include "Quillmoor/sync/CloudMode.h"
#include "Quillmoor/sync/SchemaMode.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/ui/Appearance.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Heaps.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace qm;

/// Workers may still be waiting for a server or the keyring. They end with the process, and nothing that they use,
/// neither the application object nor a static, is destroyed under them.
[[noreturn]] void endProcess(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsServer = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return !needsServer || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int runWindows(const QString& storeFolder, std::optional<selftest::Run>& selfTest)
{
    const auto instance = SingleInstance::claim(storeFolder);
    if (!instance)
        return EXIT_SUCCESS;

    installWording();
    installAppearance();
    QApplication::setWindowIcon(applicationIcon());

    std::unique_ptr<ModelContainer> container;
    try {
        container = std::make_unique<ModelContainer>(storeFolder);
    } catch (const StoreError& error) {
        std::fprintf(stderr, "%s %s\n", error.what(), error.aboutFile().toUtf8().constData());
        if (!selfTest)
            showFatalError(error.description(), error.aboutFile());
        return EXIT_FAILURE;
    }
    SyncMonitor::shared().start(*container);
    QuillmoorApp app(std::move(container));
    QObject::connect(instance.get(), &SingleInstance::activationRequested, &app, &QuillmoorApp::comeForward);
    if (selfTest)
        return selfTest->exec(app);
    RootView& window = app.openMainWindow();
    AppLock::shared().whenOpen(&window, [&window] { UnreadablePreferences::tell(Preferences::standard(), &window); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
try {
    limitHeaps();
    const QByteArrayList arguments(argv + 1, argv + argc);
    const bool isSelfTest = ThisRun::isSelfTest();

    UnreadablePreferences::holdSyncOff(Preferences::standard());

    runSchemaModeIfRequested();
    const QString storeFolder = makeStoreFolder(isSelfTest);
    if (arguments.contains("--import-dry-run")) {
        (void)ModelContainer(storeFolder);
        runImportDryRunIfRequested();
    }
    std::optional<selftest::Run> selfTest;
    if (const auto config = selftest::loadConfig(arguments))
        selfTest.emplace(*config);
    if (!hasDisplay())
        throw Error(
            Tr::tr("Quillmoor braucht eine grafische Sitzung: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt."));

    // Before the application, the single-instance guard and the sync monitor start their threads.
    CloudMode::settle(CloudMode::decide(storeFolder));
    QApplication::setApplicationName("Quillmoor");
    QApplication::setDesktopFileName("quillmoor");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, isSelfTest);
    const QApplication application(argc, argv);
    endProcess(runWindows(storeFolder, selfTest));
} catch (const selftest::ConfigError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    endProcess(2);
} catch (const Error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    endProcess(EXIT_FAILURE);
}
