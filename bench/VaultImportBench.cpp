#include "Quillmoor/app/RootView.h"
#include "Quillmoor/exports/VaultSettingsSection.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Sheet.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "QuillmoorSSH/vault/Korvalune.h"
#include "bench/Bench.h"
#include "bench/LongestStall.h"
#include "tests/support/Support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace qm::bench {
namespace {

using namespace test;

constexpr double mebibyte = 1 << 20;
constexpr int keysWithSecrets = 10;
constexpr double stallLimit = 100;
/// What a large import may take, on a busy machine.
constexpr auto slowStep = 1800s;

/// An export file, what its import should create, and the ids under which it puts secrets into the keyring.
struct Catalogue {
    QString path;
    qsizetype hosts = 0;
    qsizetype tags = 0;
    QList<QUuid> keys;
    QList<QUuid> passwords;

    double mebibytes() const { return double(QFileInfo(path).size()) / mebibyte; }
};

VaultPayload emptyPayload(VaultContents contents)
{
    return {.exportedAt = Date::now(), .device = "Rechenzentrum", .contents = std::move(contents)};
}

/// Writes the payload sealed into the folder and notes what it holds.
Catalogue written(const VaultPayload& payload, const QString& path, const Secret& password)
{
    writeFile(path, Korvalune::seal(payload, password));
    Catalogue catalogue{path, payload.hosts.size(), payload.tags.size(), {}, payload.passwords.keys()};
    for (const VaultKey& key : payload.keys)
        catalogue.keys.append(key.id);
    return catalogue;
}

/// A host with a trusted host key, as a data centre would have hundreds of thousands.
void addHost(VaultPayload& payload, int index)
{
    const QString name = QString("node%1").arg(index);
    VaultHost host{.id = QUuid::createUuid(),
                   .name = name,
                   .address = name + ".rack.example",
                   .user = "admin",
                   .authMethodRaw = "password",
                   .tagIDs = {payload.tags.first().id},
                   .colorHex = "#336699",
                   .tmuxModeRaw = "inherit",
                   .startCommand = "tail -f /var/log/syslog",
                   .detectedOSRaw = "debian",
                   .sortIndex = index,
                   .createdAt = Date::now(),
                   .updatedAt = Date::now()};
    if (index < keysWithSecrets)
        payload.passwords[host.id] = Secret("geheim");
    static const QString hostKey = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI" + QString(43, 'x');
    payload.knownHosts.append(
        {QUuid::createUuid(), host.address, "ssh-ed25519", hostKey, "SHA256:" + name, "tofu", Date::now(), "Laptop"});
    payload.hosts.append(std::move(host));
}

/// The export of a large catalogue of about that many bytes: a few keys and passwords, the settings, and hosts.
Catalogue hostsExport(qint64 size, const QString& path, const Secret& password)
{
    VaultPayload payload = emptyPayload({VaultContent::hosts, VaultContent::privateKeys, VaultContent::knownHosts,
                                         VaultContent::settings, VaultContent::passwords});
    payload.tags = {{QUuid::createUuid(), "prod"}};
    for (int index = 0; index < keysWithSecrets; ++index) {
        const KeyMaterial::Key key = KeyMaterial::generateEd25519(QString("key%1").arg(index));
        payload.keys.append({QUuid::createUuid(), QString("Key %1").arg(index), "ed25519", key.info.publicKeyOpenSSH,
                             key.info.fingerprint, false, Date::now(), key.material});
    }
    payload.settings = {{"terminal.fontSize", qint64(14)}, {"window.opacity", 0.95}};
    // Encoding the whole payload after every few hosts would take longer than the import.
    for (qint64 encoded = payload.encode().size(); encoded < size; encoded = payload.encode().size()) {
        const qsizetype before = payload.hosts.size();
        for (int index = 0; index < 1000; ++index)
            addHost(payload, int(payload.hosts.size()));
        const double perHost = double(payload.encode().size() - encoded) / double(payload.hosts.size() - before);
        while (payload.hosts.size() < before + qsizetype(double(size - encoded) / perHost))
            addHost(payload, int(payload.hosts.size()));
    }
    return written(payload, path, password);
}

/// Tags of distinct names and nothing else.
Catalogue tagsExport(int count, const QString& path, const Secret& password)
{
    VaultPayload payload = emptyPayload({VaultContent::hosts});
    for (int index = 0; index < count; ++index)
        payload.tags.append({QUuid::createUuid(), QString("tag%1").arg(index)});
    return written(payload, path, password);
}

/// The settings section in a window of its own, whose import sheet is driven as a user would.
class ImportSheet {
public:
    explicit ImportSheet(ModelContext& context)
    {
        m_window.setLayout(padded(20, vbox(0, {new VaultSettingsSection(context), Stretch()})));
        m_window.resize(720, 860);
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            throw Error("the window did not come");
    }

    /// Chooses the file, decrypts it and waits for the preview.
    void open(const Catalogue& catalogue, const Secret& password)
    {
        click("vault.import");
        click("vaultimport.file");
        QFileDialog* dialog = nullptr;
        if (!eventually([&] { return (dialog = qobject_cast<QFileDialog*>(attachedSheet(&m_window))); }))
            throw Error("no file dialog");
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(catalogue.path);
        static_cast<QDialog*>(dialog)->accept();
        control<QLineEdit>("vaultimport.password")->setText(password.text());
        click("vaultimport.decrypt");
        if (!eventually([&] { return control("vaultimport.apply", slowStep)->isEnabled(); }, slowStep))
            throw Error("the preview did not come");
    }

    /// Presses "Übernehmen" and waits for the report. The wait asks the widgets alone: a lookup of the controls would
    /// also walk every row of the host list, after each event that the main thread handles.
    void apply()
    {
        click("vaultimport.apply");
        const auto done = [] {
            const QWidgetList widgets = QApplication::allWidgets();
            return std::ranges::any_of(widgets, [](const QWidget* widget) {
                return widget->objectName() == "vaultimport.done" && widget->isVisible();
            });
        };
        if (!eventually(done, slowStep))
            throw Error("the report did not come");
    }

    void close() { click("vaultimport.close"); }

private:
    template <typename Widget = QWidget>
    static Widget* control(const QString& identifier, std::chrono::milliseconds limit = 20s)
    {
        std::optional<SelfTestFrames::Control> found;
        if (!eventually([&] { return (found = SelfTestFrames::find(identifier)).has_value(); }, limit))
            throw Error("never shown: " + identifier);
        return qobject_cast<Widget*>(found->widget);
    }

    static void click(const QString& identifier) { control<QAbstractButton>(identifier)->click(); }

    QWidget m_window;
};

void forgetSecrets(const Catalogue& catalogue)
{
    for (const QUuid& id : catalogue.keys)
        KeyStore::remove(KeyStore::keyService, uuidString(id));
    for (const QUuid& id : catalogue.passwords)
        KeyStore::remove(KeyStore::passwordService, uuidString(id));
}

void expectAllIn(const Catalogue& catalogue, const ModelContext& context)
{
    if (context.all<Host>().size() != catalogue.hosts || context.all<Tag>().size() != catalogue.tags)
        throw Error("the import did not store every record of the file");
}

/// How far the import raises the process's peak memory, from choosing the file to the report.
double memoryOfImport(const Catalogue& catalogue, const Secret& password)
{
    // On disk, as the user's: a store in memory would hold all that it writes.
    const QTemporaryDir data;
    ModelContainer store(data.path());
    ImportSheet sheet(store.mainContext());
    const double rise = peakMemoryRiseOf([&] {
        sheet.open(catalogue, password);
        sheet.apply();
    });
    sheet.close();
    expectAllIn(catalogue, store.mainContext());
    forgetSecrets(catalogue);
    return rise;
}

struct Applied {
    /// The longest time for which the main thread did not turn.
    double stall = 0;
    double seconds = 0;
};

/// Applying the import, with the main window and its host list on screen.
Applied appliedWithWindow(const Catalogue& catalogue, const Secret& password)
{
    const QTemporaryDir data;
    ModelContainer store(data.path());
    RootView window(store.mainContext());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw Error("the window did not come");
    ImportSheet sheet(store.mainContext());
    sheet.open(catalogue, password);
    Applied applied;
    {
        const LongestStall watch;
        applied.seconds = secondsOf([&] { sheet.apply(); });
        applied.stall = watch.milliseconds();
    }
    sheet.close();
    expectAllIn(catalogue, store.mainContext());
    forgetSecrets(catalogue);
    return applied;
}

/// Through the import sheet, as a user imports: memory from choosing the file to the report, and the stall while the
/// records go in.
const Benchmark vaultImport("vault-import", [] {
    const Secret password("lang genug");
    const double derivation = double(Argon2id::Parameters().memoryKiB) / 1024;
    const QTemporaryDir folder;
    for (const qint64 size : {40'000'000, 200'000'000}) {
        const QString megabytes = QString::number(size / 1'000'000);
        const Catalogue catalogue = hostsExport(size, folder.filePath(megabytes + ".korvalune"), password);
        report({QString("memory, import of %1 MB export").arg(megabytes),
                "MiB",
                "3 × file + KDF",
                {memoryOfImport(catalogue, password), 3 * catalogue.mebibytes() + derivation},
                atMost(1)});
        report({QString("longest stall, apply of %1 MB export").arg(megabytes),
                "ms",
                "limit",
                {appliedWithWindow(catalogue, password).stall, stallLimit},
                atMost(1)});
        QFile::remove(catalogue.path);
    }
    // A tenth of them shows whether the time grows with their number alone.
    const Catalogue fewerTags = tagsExport(100'000, folder.filePath("fewer.korvalune"), password);
    const Applied fewer = appliedWithWindow(fewerTags, password);
    const Catalogue tags = tagsExport(1'000'000, folder.filePath("tags.korvalune"), password);
    const Applied all = appliedWithWindow(tags, password);
    report({"longest stall, apply of 1000000 tags", "ms", "limit", {all.stall, stallLimit}, atMost(1)});
    report({"time, apply of 1000000 tags", "s", "10 × 100000", {all.seconds, 10 * fewer.seconds}, std::nullopt});
});

} // namespace
} // namespace qm::bench
