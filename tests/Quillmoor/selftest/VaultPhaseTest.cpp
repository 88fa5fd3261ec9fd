#include "Quillmoor/keys/KeyStore.h"
#include "QuillmoorPlatform/base/Files.h"
#include "tests/support/Rig.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace qm::test {
namespace {

using testing::HasSubstr;
using testing::Not;

QJsonObject target(const Rig::Server& server)
{
    return {{"address", server.address}, {"port", server.port}, {"user", server.user}};
}

/// The export and device-key checks alone, as the marker file shortens the run.
QString runVaultPhase(const QString& folder)
{
    constexpr auto marker = "/tmp/qm-selftest-nur-vault";
    writeFile(marker, {});
    const auto removeMarker = qScopeGuard([] { QFile::remove(marker); });
    const QJsonObject config{{"outDir", folder + "/out"},         {"keyFile", Rig::keyFile()},
                             {"keyHost", target(Rig::keyHost())}, {"pwHost", target(Rig::pwHost())},
                             {"pwPassword", Rig::password()},     {"unreachable", Rig::unreachable()}};
    writeFile(folder + "/config.json", QJsonDocument(config).toJson());
    runTool(QCoreApplication::applicationDirPath() + "/quillmoor", {"--selftest", folder + "/config.json"});
    return QString::fromUtf8(readRegularFile(folder + "/out/report.txt"));
}

TEST(SelfTestVaultPhase, FailsOnADeviceKeyThatNoLongerLoadsAndKeepsIt)
{
    const Secret stale("wrapped by another TPM");
    KeyStore::saveDeviceKey(stale);
    const auto removeKey =
        qScopeGuard([] { KeyStore::remove(KeyStore::deviceKeyService, KeyStore::deviceKeyAccount); });
    const QTemporaryDir folder;

    const QString report = runVaultPhase(folder.path());

    EXPECT_THAT(report.toStdString(), HasSubstr("\nOK     OpenSSH-Export: falsche Passphrase abgelehnt\n"));
    EXPECT_THAT(report.toStdString(), HasSubstr("\nFEHLER Geräteschlüssel für Anmeldung ladbar\n"));
    EXPECT_THAT(report.toStdString(), Not(HasSubstr("Geräteschlüssel gelöscht")));
    EXPECT_EQ(report.count("\nFEHLER "), 3) << report.toStdString();
    EXPECT_EQ(KeyStore::loadDeviceKey(), stale);
    QStringList leftBehind =
        QDir(folder.filePath("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    leftBehind.removeIf([](const QString& name) { return name.endsWith(".png"); });
    EXPECT_EQ(leftBehind, QStringList({"progress.txt", "report.txt"}));
}

} // namespace
} // namespace qm::test
