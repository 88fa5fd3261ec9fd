#include "Quillmoor/sshimport/ImportPreviewView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/ui/Appearance.h"
#include "Quillmoor/ui/Switch.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorSSH/connection/HostKeyVerifier.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "QuillmoorSSH/openssh/KnownHostsFile.h"
#include "QuillmoorSSH/openssh/SSHConfigParser.h"
#include "bench/Bench.h"
#include "tests/support/Support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The low-level digest keeps its state in a plain struct, which a copy duplicates without the heap.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <cstring>

namespace qm::bench {
namespace {

using namespace test;

constexpr int configuredHosts = 2'000;
// Enough rows that a sheet whose cost per row grows with the rows already there stands still for seconds.
constexpr int manyConfiguredHosts = 20'000;
constexpr int knownHostLines = 200'000;
// One line in a thousand hides its name as ssh-keygen -H does, under a salt of its own.
constexpr int everyHashedLine = 1'000;
// Debian hashes every name it adds.
constexpr int fewHostsAllHashed = 500;
constexpr int allHashedLines = 20'000;

/// A config as a fleet has it: a block per host, a few wildcard blocks that add to many of them.
QByteArray config(int hosts = configuredHosts)
{
    QByteArray text = "Host *.lan\n User admin\nHost db*\n Port 2222\n";
    for (int number = 0; number < hosts; ++number) {
        text += QString("Host node%1\n HostName node%1.example\n IdentityFile ~/.ssh/node%2\n")
                    .arg(number)
                    .arg(number % 10)
                    .toUtf8();
    }
    return text + "Host *\n ServerAliveInterval 30\n";
}

/// The configured hosts among many others, each under its name and its address. Every so many lines the name is
/// hashed as ssh-keygen -H does it, under a salt of its own.
QByteArray knownHosts(int lines = knownHostLines, int everyHashed = everyHashedLine)
{
    const QByteArray key = KeyMaterial::generateEd25519({}).info.publicKeyOpenSSH.toUtf8();
    QByteArray text;
    for (int number = 0; number < lines; ++number) {
        const QByteArray name = QString("node%1.example").arg(number * 7 % lines).toUtf8();
        if (number % everyHashed == 0) {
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

/// HMAC-SHA1 of each pattern under each salt on one core, at its best: the inner and outer states of a salt are
/// computed once, and each pair costs the two blocks that remain. The salts are of 20 bytes, as ssh-keygen makes them.
double bestHashSeconds(const QByteArray& config, const QByteArray& knownHosts)
{
    QList<QByteArray> patterns;
    for (const ImportedHost& host : SSHConfigParser::parse(QString::fromUtf8(config), {}).hosts)
        patterns.append(HostKeyVerifier::pattern(host.hostName, host.port.value_or(22)).toUtf8());
    QList<KnownHostsFile::HashedName> names;
    for (const KnownHostsFile::Entry& entry : KnownHostsFile::parse(QString::fromUtf8(knownHosts)).entries)
        names += entry.hashedNames;

    qsizetype matches = 0;
    const double seconds = secondsOf([&] {
        for (const KnownHostsFile::HashedName& name : std::as_const(names)) {
            unsigned char inner[SHA_CBLOCK] = {};
            unsigned char outer[SHA_CBLOCK] = {};
            std::memcpy(inner, name.salt.constData(), std::min<size_t>(name.salt.size(), SHA_CBLOCK));
            std::memcpy(outer, inner, SHA_CBLOCK);
            for (int index = 0; index < SHA_CBLOCK; ++index) {
                inner[index] ^= 0x36;
                outer[index] ^= 0x5c;
            }
            SHA_CTX innerState;
            SHA_CTX outerState;
            SHA1_Init(&innerState);
            SHA1_Update(&innerState, inner, SHA_CBLOCK);
            SHA1_Init(&outerState);
            SHA1_Update(&outerState, outer, SHA_CBLOCK);
            for (const QByteArray& pattern : std::as_const(patterns)) {
                unsigned char digest[SHA_DIGEST_LENGTH];
                SHA_CTX state = innerState;
                SHA1_Update(&state, pattern.constData(), pattern.size());
                SHA1_Final(digest, &state);
                state = outerState;
                SHA1_Update(&state, digest, SHA_DIGEST_LENGTH);
                SHA1_Final(digest, &state);
                matches += std::memcmp(digest, name.hash.constData(), SHA_DIGEST_LENGTH) == 0;
            }
        }
    });
    if (matches == 0)
        throw Error("no hashed line names a configured host");
    return seconds;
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

/// The rig's empty home with this config in ~/.ssh, for as long as the object lives.
class HomeConfig {
public:
    explicit HomeConfig(const QByteArray& text) : m_folder(StandardFolders::ssh())
    {
        if (m_folder.exists())
            throw Error(m_folder.path() + " is there already");
        writeFile(m_folder.filePath("config"), text);
    }

    ~HomeConfig() { m_folder.removeRecursively(); }

private:
    QDir m_folder;
};

/// Counts the switches that are made ready to show. Unlike counting them among the sheet's children, this costs the
/// same however many rows there are, so it does not stall the window it watches.
class ShownSwitches : public QObject {
public:
    ShownSwitches() { qApp->installEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && qobject_cast<Switch*>(watched))
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

/// The longest time in which the window did not get its turn, from opening the sheet on ~/.ssh until it has laid out
/// and painted every host.
double sheetStallMilliseconds(int hosts)
{
    ModelContainer store;
    QWidget window;
    window.resize(900, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw Error("the window is not shown");

    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longest = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - lastTurn);
        lastTurn = clock.elapsed();
    });
    beat.start(5);
    const ShownSwitches switches;
    clock.start();
    auto* sheet = new ImportPreviewView(store.mainContext(), &window);
    sheet->open();
    if (!eventually([&] { return switches.count() == hosts; }, 120s))
        throw Error("the sheet does not show every host");
    if (sheet->findChildren<Switch*>().size() != hosts)
        throw Error("the sheet has a switch for something that is no host");
    // The rows that came last are laid out and painted on the turns that follow.
    spin(1s);
    return double(longest);
}

const Benchmark sshImport("sshimport", [] {
    const QByteArray hosts = config();
    const QByteArray lines = knownHosts();
    const Folder both({{"config", hosts}, {"known_hosts", lines}});
    const Folder hostsAlone({{"config", hosts}});
    const Folder linesAlone({{"known_hosts", lines}});

    const auto scanOfBoth = [&] { return both.scanSeconds(); };
    const auto eachAlone = [&] { return hostsAlone.scanSeconds() + linesAlone.scanSeconds(); };
    report({"ssh scan 2000 hosts, 200k lines", "s", "each alone", medians(3, scanOfBoth, eachAlone), atMost(2)});

    // Against half of what one core needs for the hashes alone.
    const auto hashedScan = [](const QString& name, const QByteArray& hosts, const QByteArray& lines) {
        const Folder folder({{"config", hosts}, {"known_hosts", lines}});
        const auto halfOfBest = [&] { return bestHashSeconds(hosts, lines) / 2; };
        report({name, "s", "1 core best / 2",
                medians(
                    3, [&] { return folder.scanSeconds(); }, halfOfBest),
                atMost(1)});
    };
    hashedScan("ssh scan 500 hosts, 20k lines, all hashed", config(fewHostsAllHashed), knownHosts(allHashedLines, 1));
    hashedScan("ssh scan 2000 hosts, 200k lines, 1/3 hashed", hosts, knownHosts(knownHostLines, 3));

    installAppearance();
    for (const int count : {configuredHosts, manyConfiguredHosts}) {
        const HomeConfig home(config(count));
        report({QString("import sheet stall, %1 hosts").arg(count), "ms", "limit",
                medians(
                    3, [count] { return sheetStallMilliseconds(count); }, [] { return 100.0; }),
                atMost(1)});
    }
});

} // namespace
} // namespace qm::bench
