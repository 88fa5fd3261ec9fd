/*
 * Times how long a new connection takes until the shell's first output, for our client and for the
 * ssh command, in alternating rounds against the same kind of host.
 */
#include "QuillmoorPlatform/base/Promise.h"
#include "QuillmoorSSH/connection/ShellSession.h"
#include "bench/Bench.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"

#include <QProcess>

namespace qm::bench {
namespace {

using namespace test;

double oursToFirstOutput()
{
    // Lives outside the timed work, so that closing the session is not counted.
    std::optional<ShellSession> shell;
    return 1000 * secondsOf([&] {
               const Promise<> output;
               shell.emplace(connectTo(Rig::keyHost()).client);
               // The first output resolves the promise that the await below is waiting for, which
               // ends the measurement.
               shell->start(
                   80, 24, std::nullopt, [output](const QByteArray&) { output.resolve(); }, [](const auto&) {});
               await(output.result());
           });
}

double peerToFirstOutput()
{
    const Rig::Server server = Rig::keyHost();
    // The key exchange that we use: ssh's own favourite takes several times as long.
    const QStringList arguments{"-tt", "-oKexAlgorithms=curve25519-sha256", "-p" + QString::number(server.port),
                                server.user + '@' + server.address};
    QProcess ssh;
    // Includes starting the ssh process. Only the first bytes on standard output count; an exit or
    // a timeout before them throws.
    const double seconds = secondsOf([&] {
        ssh.start("ssh", openSSHOptions() + arguments);
        if (!ssh.waitForReadyRead())
            throw Error("ssh printed nothing: " + ssh.readAllStandardError());
    });
    // The remote shell would go on waiting for input, so the process is ended here, after the
    // clock has stopped.
    ssh.kill();
    ssh.waitForFinished();
    return 1000 * seconds;
}

const Benchmark connect("connect", [] {
    report(
        {"connect to first output", "ms", "ssh -tt", medians(21, oursToFirstOutput, peerToFirstOutput), atMost(1.2)});
});

} // namespace
} // namespace qm::bench
