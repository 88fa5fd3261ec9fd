/*
 * Exports one host with its key as an OpenSSH folder and lets the system's ssh and ssh-keygen
 * judge the result. write() builds and stores the files and names the key file. The checks then
 * look at that file's mode, at what ssh -G resolves for the host, and at whether the key opens
 * with the right passphrase but not with a wrong one. A std::exception on the way becomes one
 * failed check, so the run can go on.
 */
#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/selftest/ExternalTool.h"
#include "Quillmoor/selftest/ScopedFolder.h"
#include "Quillmoor/selftest/steps/VaultPhase.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Files.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace qm::selftest {

namespace {

// write() hands it to the export and checkKeyFile() opens the key with it, so both must use the
// same one.
const Secret keyPassphrase("Ablage Kiel 3");

struct Written {
    OpenSSHExport::Result result;
    QString keyFile;
};

// Host and folder are taken by value, so they live in the coroutine's frame and stay valid across
// its suspensions.
QCoro::Task<Written> write(SelfTest& test, Host keyHost, QString folder)
{
    const QList<Host> hosts{keyHost};
    test.log("… Keys lesen");
    auto reading = VaultService::openSSHKeyEntries(hosts, true, test.context());
    const QList<OpenSSHExport::KeyEntry> keys = co_await reading;

    test.log("… config bauen, Keys neu verschlüsseln");
    // The host entries are read from the context while the capture is made, before the background
    // work starts. The lambda itself works on its own copies and does not touch the context.
    auto building = inBackground([entries = VaultService::openSSHHostEntries(hosts, test.context()), keys] {
        return OpenSSHExport::build(entries, keys, keyPassphrase, Date::now(), ThisRun::deviceName());
    });
    OpenSSHExport::Result result = co_await building;
    Written written{std::move(result)};

    test.log("… Ordner schreiben");
    VaultService::writeOpenSSHFolder(written.result, folder);
    // begin() of an empty collection must not be dereferenced. Without a private key keyFile stays
    // empty, modeOf() then gives 0 and the mode check fails.
    if (!written.result.privateKeyFiles.isEmpty())
        written.keyFile = folder + '/' + *written.result.privateKeyFiles.begin();
    co_return written;
}

unsigned modeOf(const QString& path)
{
    struct stat status {};
    // lstat() looks at a link itself and not at its target. The mask drops the file type, so
    // 0100600 becomes 0600; a path that cannot be read gives 0.
    return ::lstat(QFile::encodeName(path), &status) == 0 ? status.st_mode & 07777 : 0;
}

/// Finds the settings as whole lines, so that "port 22" does not pass for "port 2201".
QString firstUnresolved(const QStringList& lines, const QStringList& expected)
{
    for (const QString& line : expected) {
        if (!lines.contains(line))
            return line;
    }
    return {};
}

void checkResolution(SelfTest& test, const Host& keyHost, const QString& keyFile, const QString& folder)
{
    test.log("… ssh -G");
    // ssh -G prints the resolved settings without connecting, and -F makes it read the test config
    // instead of the user's. The output is lowercased, so the expected lines must be too.
    const QString output = runProcess("/usr/bin/ssh", {"-G", "-F", folder + "/config-test", "Key-Host"}).toLower();
    const QString user = effectiveSettings(keyHost, test.context()).user;
    const QString missing = firstUnresolved(
        output.split('\n'), {"hostname " + keyHost.address.toLower(), "user " + user.toLower(),
                             "identityfile " + keyFile.toLower(), "port " + QString::number(keyHost.port)});
    test.check("OpenSSH-Export: ssh -G löst Host auf", missing.isEmpty(), output.left(300));
}

void checkKeyFile(SelfTest& test, const SSHKeyRef& key, const QString& keyFile)
{
    // Keeps the key type and the encoded key but drops the comment, so "ssh-ed25519 AAAA note"
    // becomes "ssh-ed25519 AAAA".
    const QString publicKey = key.publicKeyOpenSSH.split(' ', Qt::SkipEmptyParts).mid(0, 2).join(' ');
    const auto derive = [&](const Secret& passphrase) {
        return runProcessToEnd("/usr/bin/ssh-keygen", {"-y", "-P", passphrase.text(), "-f", keyFile});
    };
    // startsWith() holds for an empty prefix, so without this flag a missing public key would
    // match whatever the tool prints.
    const bool hasPublicKey = !publicKey.isEmpty();

    const ProcessOutcome opened = derive(keyPassphrase);
    test.check("OpenSSH-Export: ssh-keygen öffnet Key mit Passphrase",
               hasPublicKey && opened.exitCode == 0 && opened.output.startsWith(publicKey), opened.output.left(80));

    // A file that is not there, or a tool that does not run, refuses every passphrase.
    const ProcessOutcome refused = derive(Secret(wrongPassphrase));
    test.check("OpenSSH-Export: falsche Passphrase abgelehnt",
               hasPublicKey && QFileInfo(keyFile).isFile() && refused.exitCode.value_or(0) != 0 &&
                   !refused.output.startsWith(publicKey),
               refused.output.left(80));
}

} // namespace

QCoro::Task<> checkOpenSSHExport(SelfTest& test, VaultPhase phase)
{
    test.log("… OpenSSH-Export");
    try {
        // It goes however the section ends: an exported key must not stay among the results.
        const ScopedFolder folder(test.config().outDir + "/openssh-export");
        auto writing = write(test, phase.keyHost, folder.path());
        const Written written = co_await writing;

        const unsigned mode = modeOf(written.keyFile);
        test.check("OpenSSH-Export: Key-Datei mit Modus 600", mode == 0600, QString::number(mode, 8));
        // Points the key path at the export folder, so that the identityfile line can name the
        // file just written. The result goes to a file of its own and leaves the exported config
        // as it is.
        const QString config = written.result.files.value("config").replace("~/.ssh/quillmoor", folder.path());
        writeAtomically(folder.filePath("config-test"), config.toUtf8());

        checkResolution(test, phase.keyHost, written.keyFile, folder.path());
        checkKeyFile(test, phase.key, written.keyFile);
    } catch (const std::exception& error) {
        test.check("OpenSSH-Export", false, describe(error));
    }
}

} // namespace qm::selftest
