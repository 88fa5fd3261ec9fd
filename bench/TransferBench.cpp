#include "QuillmoorSSH/files/FileTransfer.h"
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "QuillmoorSSH/files/SFTPFileBackend.h"
#include "bench/Bench.h"
#include "bench/DelayingRelay.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace qm::bench {
namespace {

using namespace test;

constexpr qint64 mebibyte = 1 << 20;

enum class Direction { upload, download };

void run(const QString& program, const QStringList& arguments)
{
    if (QProcess::execute(program, arguments) != 0)
        throw Error(program + " failed");
}

/// A file and a folder to copy it to. They lie beside the program, since the rig's own folders are in memory.
class Payload {
public:
    /// With a stride above 1, only every so-many-th MiB is filled and the rest is holes.
    explicit Payload(qint64 mebibytes, qint64 stride = 1) : m_mebibytes(mebibytes)
    {
        QDir(m_folder.path()).mkdir("to");
        QFile file(source());
        file.open(QIODevice::WriteOnly);
        std::vector<quint32> block(mebibyte / sizeof(quint32));
        QRandomGenerator random;
        for (qint64 index = mebibytes - 1; index >= 0; index -= stride) {
            random.generate(block.begin(), block.end());
            file.seek(index * mebibyte);
            if (file.write(reinterpret_cast<const char*>(block.data()), mebibyte) != mebibyte)
                throw Error(file.errorString());
        }
    }

    QString source() const { return m_folder.filePath("payload"); }
    QString directory() const { return m_folder.filePath("to"); }

    /// The MiB per second of a copy, which is then checked and removed.
    double rateOf(const std::function<void()>& copy) const
    {
        const double seconds = secondsOf(copy);
        run("cmp", {source(), directory() + "/payload"});
        QFile::remove(directory() + "/payload");
        return double(m_mebibytes) / seconds;
    }

private:
    const QTemporaryDir m_folder{QCoreApplication::applicationDirPath() + "/transfer"};
    const qint64 m_mebibytes;
};

void transfer(const Payload& payload, std::shared_ptr<FileBackend> from, std::shared_ptr<FileBackend> to)
{
    const FileEntry item = from->statTarget(QFile::encodeName(payload.source()));
    const TransferResult result = FileTransfer(from, to, false).run({item}, QFile::encodeName(payload.directory()));
    if (!result.errors.isEmpty())
        throw Error(result.errors.join('\n'));
}

// Both this and the peer are timed with their login.
void ours(const Payload& payload, const Rig::Server& server, Direction direction)
{
    const auto local = std::make_shared<LocalFileBackend>();
    const auto remote = await(SFTPFileBackend::open(connectTo(server), "", "server", 60));
    direction == Direction::upload ? transfer(payload, local, remote) : transfer(payload, remote, local);
}

QString remote(const Rig::Server& server, const QString& path)
{
    return server.user + '@' + server.address + ':' + path;
}

void sftp(const Payload& payload, const Rig::Server& server, Direction direction, const QStringList& options)
{
    const QStringList arguments =
        openSSHOptions() + options +
        QStringList{"-q", "-b-", "-P" + QString::number(server.port), server.user + '@' + server.address};
    const QString command =
        QString("%1 '%2' '%3'\n")
            .arg(direction == Direction::upload ? "put" : "get", payload.source(), payload.directory());
    if (const ToolResult result = runTool("sftp", arguments, command.toUtf8()); result.status != 0)
        throw Error("sftp failed: " + result.err);
}

/// Copies from or to the server with a program that takes a source and a target.
void copyWith(const QString& program, QStringList arguments, const Payload& payload, const Rig::Server& server,
              Direction direction)
{
    const QString target = payload.directory() + '/';
    arguments += direction == Direction::upload ? QStringList{payload.source(), remote(server, target)}
                                                : QStringList{remote(server, payload.source()), target};
    if (const ToolResult result = runTool(program, arguments); result.status != 0)
        throw Error(program + " failed: " + result.err);
}

using Copy = std::function<void(const Payload&, const Rig::Server&, Direction)>;

/// A program that does the same copy, the ratio that ours should reach against it in each direction, if any, and the
/// one direction in which it runs, if not both.
struct Peer {
    QString name;
    Copy copy;
    std::optional<Goal> uploadGoal;
    std::optional<Goal> downloadGoal;
    std::optional<Direction> onlyDirection;
};

/// sftp with our chunk size and cipher, and the given number of requests in flight.
Copy matchedSftp(int requests)
{
    return [requests](const Payload& payload, const Rig::Server& server, Direction direction) {
        sftp(payload, server, direction,
             {"-B32768", "-R" + QString::number(requests), "-caes128-gcm@openssh.com",
              "-oKexAlgorithms=curve25519-sha256"});
    };
}

// The matched peers keep our chunk size, our cipher and our window of 16 requests in flight, so that they show what the
// code costs. On upload sftp keeps one write more in flight than its -R asks for: through the delaying relay, -R 16
// carries about a twentieth more per round trip there than -R 15 or we do. So it runs with -R 15 on upload, with -R 16
// beside it, and with -R 16 on download. The others run as users run them, and show what that window costs on a long
// link.
const std::vector<Peer> peers{
    {"sftp -B 32768 -R 15, aes128-gcm", matchedSftp(15), atLeast(1.0), std::nullopt, Direction::upload},
    {"sftp -B 32768 -R 16, aes128-gcm", matchedSftp(16), std::nullopt, atLeast(1.0), std::nullopt},
    {"sftp", [](const Payload& payload, const Rig::Server& server,
                Direction direction) { sftp(payload, server, direction, {}); }},
    {"scp",
     [](const Payload& payload, const Rig::Server& server, Direction direction) {
         copyWith("scp", openSSHOptions() + QStringList{"-q", "-P" + QString::number(server.port)}, payload, server,
                  direction);
     }},
    {"rsync",
     [](const Payload& payload, const Rig::Server& server, Direction direction) {
         const QStringList shell = QStringList{"ssh", "-p" + QString::number(server.port)} + openSSHOptions();
         copyWith("rsync", {"-e", shell.join(' ')}, payload, server, direction);
     }},
};

void compareWithPeers(const QString& route, const Rig::Server& server, qint64 mebibytes)
{
    const Payload payload(mebibytes);
    for (const Direction direction : {Direction::upload, Direction::download}) {
        const auto rate = [&](const Copy& copy) {
            return std::function<double()>(
                [&, copy] { return payload.rateOf([&] { copy(payload, server, direction); }); });
        };
        std::vector<const Peer*> running;
        for (const Peer& peer : peers) {
            if (peer.onlyDirection.value_or(direction) == direction)
                running.push_back(&peer);
        }
        std::vector<std::function<double()>> measures{rate(ours)};
        for (const Peer* peer : running)
            measures.push_back(rate(peer->copy));
        // The machine may be shared, and a copy of half a GiB is over in a second: five rounds keep the median steady.
        const std::vector<double> rates = medians(5, measures);
        const QString name = (direction == Direction::upload ? "upload, " : "download, ") + route;
        for (std::size_t index = 0; index < running.size(); ++index) {
            const Peer& peer = *running[index];
            report({name,
                    "MiB/s",
                    peer.name,
                    {rates[0], rates[index + 1]},
                    direction == Direction::upload ? peer.uploadGoal : peer.downloadGoal});
        }
    }
}

/// The most memory, in MiB, that the process holds during the work.
double peakMemoryOf(const std::function<void()>& work)
{
    QFile reset("/proc/self/clear_refs");
    if (!reset.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || reset.write("5") != 1)
        throw Error(reset.errorString());
    work();
    const QByteArray status = readRegularFile("/proc/self/status");
    return std::atof(status.constData() + status.indexOf("VmHWM:") + qstrlen("VmHWM:")) / 1024;
}

const Benchmark loopback("sftp", [] { compareWithPeers("loopback", Rig::keyHost(), 512); });

const Benchmark distant("sftp-distant", [] {
    Rig::Server server = Rig::keyHost();
    const DelayingRelay relay(server.port, 40ms);
    server.port = relay.port();
    compareWithPeers("40 ms round trip", server, 64);
});

/// Many small files in a folder, and a folder to copy them to, each beside the program.
class SmallFiles {
public:
    SmallFiles(int count, qint64 bytes)
    {
        QDir(m_folder.path()).mkdir("from");
        QDir(m_folder.path()).mkdir("to");
        QRandomGenerator random;
        QByteArray content(bytes, Qt::Uninitialized);
        for (int index = 0; index < count; ++index) {
            random.generate(reinterpret_cast<quint32*>(content.data()),
                            reinterpret_cast<quint32*>(content.data() + bytes));
            QFile file(source() + QString("/f%1").arg(index, 3, 10, QChar('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != bytes)
                throw Error(file.errorString());
        }
    }

    QString source() const { return m_folder.filePath("from"); }
    QString directory() const { return m_folder.filePath("to"); }

    /// The seconds of a copy, which is then checked and removed.
    double secondsFor(const std::function<void()>& copy) const
    {
        const double seconds = secondsOf(copy);
        run("diff", {"-r", source(), directory()});
        QDir target(directory());
        target.removeRecursively();
        QDir(m_folder.path()).mkdir("to");
        return seconds;
    }

private:
    const QTemporaryDir m_folder{QCoreApplication::applicationDirPath() + "/transfer"};
};

void transferAll(const SmallFiles& files, std::shared_ptr<FileBackend> from, std::shared_ptr<FileBackend> to)
{
    std::vector<FileEntry> items;
    for (const QFileInfo& info : QDir(files.source()).entryInfoList(QDir::Files, QDir::Name))
        items.push_back(from->statTarget(QFile::encodeName(info.filePath())));
    const TransferResult result = FileTransfer(from, to, false).run(items, QFile::encodeName(files.directory()));
    if (!result.errors.isEmpty())
        throw Error(result.errors.join('\n'));
}

// Each small file costs its own requests, so this shows what a round trip per file costs, where a big file shows the
// window. Both sides are timed with their login. A round takes most of a minute, so there are three.
const Benchmark smallFiles("sftp-small-files", [] {
    Rig::Server server = Rig::keyHost();
    const DelayingRelay relay(server.port, 40ms);
    server.port = relay.port();
    const SmallFiles files(200, 4096);
    for (const Direction direction : {Direction::upload, Direction::download}) {
        const bool up = direction == Direction::upload;
        const auto byUs = [&] {
            return files.secondsFor([&] {
                const auto local = std::make_shared<LocalFileBackend>();
                const auto remote = await(SFTPFileBackend::open(connectTo(server), "", "server", 60));
                up ? transferAll(files, local, remote) : transferAll(files, remote, local);
            });
        };
        const auto bySftp = [&] {
            return files.secondsFor([&] {
                const QStringList arguments =
                    openSSHOptions() +
                    QStringList{"-q", "-b-", "-P" + QString::number(server.port), server.user + '@' + server.address};
                // sftp expands no pattern in quotes; the folders' paths hold no space.
                const QString command =
                    QString("%1 %2/* '%3'\n").arg(up ? "put" : "get", files.source(), files.directory());
                if (const ToolResult result = runTool("sftp", arguments, command.toUtf8()); result.status != 0)
                    throw Error("sftp failed: " + result.err);
            });
        };
        report({QString(up ? "upload" : "download") + ", 200 files of 4 KiB, 40 ms round trip", "s", "sftp",
                medians(3, byUs, bySftp), std::nullopt});
    }
});

const Benchmark localCopy("local-copy", [] {
    const Payload payload(1024);
    const auto local = std::make_shared<LocalFileBackend>();
    const auto byUs = [&] { return payload.rateOf([&] { transfer(payload, local, local); }); };
    const auto byCp = [&] {
        return payload.rateOf([&] { run("cp", {"--reflink=never", payload.source(), payload.directory()}); });
    };
    report({"local copy", "MiB/s", "cp", medians(5, byUs, byCp), atLeast(0.8)});
});

const Benchmark hugeFile("sftp-huge-file", [] {
    const auto peakFor = [](qint64 mebibytes) {
        const Payload payload(mebibytes, 7);
        return peakMemoryOf([&] {
            for (const Direction direction : {Direction::upload, Direction::download})
                payload.rateOf([&] { ours(payload, Rig::keyHost(), direction); });
        });
    };
    const double small = peakFor(64);
    report({"memory, 4.1 GiB up and down", "MiB", "64 MiB", {peakFor(4200), small}, atMost(1.1)});
});

} // namespace
} // namespace qm::bench
