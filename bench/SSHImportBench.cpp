#include "Quillmoor/sshimport/SSHImportService.h"
#include "Quillmoor/store/ModelContainer.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "bench/Bench.h"
#include "tests/support/Support.h"

#include <QMessageAuthenticationCode>
#include <QTemporaryDir>

namespace qm::bench {
namespace {

using namespace test;

constexpr int configuredHosts = 2'000;
constexpr int knownHostLines = 200'000;
// ssh-keygen -H hides a name behind a salt of its own on every line.
constexpr int everyHashedLine = 1'000;

/// A config as a fleet has it: a block per host, a few wildcard blocks that add to many of them.
QByteArray config()
{
    QByteArray text = "Host *.lan\n User admin\nHost db*\n Port 2222\n";
    for (int number = 0; number < configuredHosts; ++number) {
        text += QString("Host node%1\n HostName node%1.example\n IdentityFile ~/.ssh/node%2\n")
                    .arg(number)
                    .arg(number % 10)
                    .toUtf8();
    }
    return text + "Host *\n ServerAliveInterval 30\n";
}

/// The configured hosts among many others, each under its name and its address.
QByteArray knownHosts()
{
    const QByteArray key = KeyMaterial::generateEd25519({}).info.publicKeyOpenSSH.toUtf8();
    QByteArray text;
    for (int number = 0; number < knownHostLines; ++number) {
        const QByteArray name = QString("node%1.example").arg(number * 7 % knownHostLines).toUtf8();
        if (number % everyHashedLine == 0) {
            const QByteArray salt = QByteArray::number(number).leftJustified(20, '.');
            const QByteArray hash = QMessageAuthenticationCode::hash(name, salt, QCryptographicHash::Sha1);
            text += "|1|" + salt.toBase64() + '|' + hash.toBase64();
        } else {
            text += name + ",10." + QByteArray::number(number >> 16) + '.' + QByteArray::number(number >> 8 & 255) +
                    '.' + QByteArray::number(number & 255);
        }
        text += ' ' + key + '\n';
    }
    return text;
}

/// An OpenSSH folder with these files.
class Folder {
public:
    explicit Folder(const QList<std::pair<QString, QByteArray>>& files)
    {
        for (const auto& [name, text] : files)
            writeFile(m_folder.filePath(name), text);
    }

    double scanSeconds() const
    {
        ModelContainer store;
        SSHImportService service(m_folder.path());
        return secondsOf([&] { await(service.scan(store.mainContext())); });
    }

private:
    QTemporaryDir m_folder;
};

const Benchmark sshImport("sshimport", [] {
    const QByteArray hosts = config();
    const QByteArray lines = knownHosts();
    const Folder both({{"config", hosts}, {"known_hosts", lines}});
    const Folder hostsAlone({{"config", hosts}});
    const Folder linesAlone({{"known_hosts", lines}});

    const auto scanOfBoth = [&] { return both.scanSeconds(); };
    const auto eachAlone = [&] { return hostsAlone.scanSeconds() + linesAlone.scanSeconds(); };
    report(
        {"~/.ssh scan, 2000 hosts, 200k known_hosts", "s", "each alone", medians(3, scanOfBoth, eachAlone), atMost(2)});
});

} // namespace
} // namespace qm::bench
