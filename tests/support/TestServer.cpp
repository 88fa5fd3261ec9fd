/*
 * Runs an SSH server as a child process and steers it with signals. Each start goes through
 * restart(), which ends the running server, builds the arguments for the chosen program and waits
 * until the log shows that it listens. The port is chosen once and the folder is kept, so clients
 * find a restarted server at the same address. Freezing, thawing and killing all go through
 * signalAll(), which walks the process tree in /proc.
 */
#include "tests/support/TestServer.h"

#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "tests/support/Support.h"

#include <QFile>

#include <netinet/in.h>

#include <csignal>

namespace qm::test {

namespace {

void run(const QString& program, const QStringList& arguments)
{
    if (const ToolResult result = runTool(program, arguments); result.status != 0)
        throw Error(program + " failed: " + result.err);
}

/// Signals a process and those that run the same program below it, but not the shells and commands they started.
void signalFamily(const QString& process, int signal)
{
    const auto programOf = [](const QString& id) { return QFile::symLinkTarget("/proc/" + id + "/exe"); };
    // Program and children are read before the signal goes out: after SIGKILL the exe link can no
    // longer be read and the children pass to another parent.
    const QString program = programOf(process);
    QFile list(QString("/proc/%1/task/%1/children").arg(process));
    const QString children = list.open(QIODevice::ReadOnly) ? list.readAll() : "";
    ::kill(process.toInt(), signal);
    for (const QString& child : children.split(' ', Qt::SkipEmptyParts)) {
        // A child that runs something else is passed over together with everything below it.
        if (programOf(child) == program)
            signalFamily(child, signal);
    }
}

} // namespace

TestServer::TestServer(const QStringList& options, Program program) : m_program(program), m_port(freePort())
{
    restart(options);
}

TestServer::~TestServer()
{
    kill();
}

Rig::Server TestServer::as(const QString& user) const
{
    return {"127.0.0.1", m_port, user, Rig::path("home/" + user), m_folder.filePath("log")};
}

QByteArray TestServer::log() const
{
    return readRegularFile(as().log);
}

void TestServer::restart(const QStringList& options)
{
    m_options = options;
    restart();
}

void TestServer::restart()
{
    kill();
    const bool isOpenSSH = m_program == Program::openSSH;
    // The file is truncated at each start, so the wait below cannot be met by a line from the
    // previous run.
    m_process.setStandardErrorFile(as().log);
    m_process.start(isOpenSSH ? "/usr/sbin/sshd" : "/usr/sbin/dropbear",
                    isOpenSSH ? sshdArguments() : dropbearArguments());
    if (!eventually([&] { return log().contains(isOpenSSH ? "Server listening" : "Not backgrounding"); }))
        throw Error("The server did not start: " + log());
}

QStringList TestServer::sshdArguments() const
{
    // The first value of a keyword holds, but some keywords may not come twice.
    QStringList lines = m_options;
    // These two come before the rig's lines, so they win over the same keywords there, but still
    // yield to the test's options.
    QStringList defaults{"PasswordAuthentication yes", "HostKey " + Rig::path("host_ed25519")};
    defaults += QString(readRegularFile(sourcePath("tests/rig/sshd_config"))).split('\n');
    for (const QString& line : defaults) {
        // The added line breaks tie the match to a whole keyword at the start of a line. With the
        // option "PasswordAuthentication no", the default "PasswordAuthentication yes" is found
        // and dropped. As lines grows, a keyword repeated among the defaults is also kept only
        // once.
        if (!('\n' + lines.join('\n')).contains('\n' + line.section(' ', 0, 0) + ' '))
            lines += line;
    }
    writeFile(m_folder.filePath("config"), lines.join('\n').toUtf8() + '\n');
    // -D keeps sshd in the foreground, so that m_process is the server itself and its id leads to
    // the whole family; -e sends the log to standard error, where restart() looks for it.
    return {"-D", "-e", "-f", m_folder.filePath("config"), "-p", QString::number(m_port)};
}

QStringList TestServer::dropbearArguments() const
{
    const QString hostKey = m_folder.filePath("hostkey");
    run("dropbearconvert", {"openssh", "dropbear", Rig::path("host_ed25519"), hostKey});
    return QStringList{"-F", "-E", "-r", hostKey, "-P", "/dev/null", "-p", "127.0.0.1:" + QString::number(m_port)} +
           m_options;
}

void TestServer::kill()
{
    // Frozen first, so that none of them sees another die.
    freeze();
    signalAll(SIGKILL);
    // Waits until the process is gone, so that restart() can start m_process again.
    m_process.waitForFinished();
}

void TestServer::freeze()
{
    signalAll(SIGSTOP);
}

void TestServer::thaw()
{
    signalAll(SIGCONT);
}

void TestServer::signalAll(int signal)
{
    // The id is 0 while nothing runs, as on the first restart(), and kill() with 0 would signal
    // the test's own process group.
    if (const qint64 process = m_process.processId(); process > 0)
        signalFamily(QString::number(process), signal);
}

int freePort()
{
    // Below the range from which the kernel serves outgoing connections.
    static int next = 20000;
    // The counter outlives the call, so a later call goes on from the next port: if 20001 is
    // taken, this gives 20002, and then 20003 at the earliest. The probe closes on return, which
    // leaves the port free for the server to bind.
    while (true) {
        const UniqueFd probe(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address{AF_INET, htons(++next), {htonl(INADDR_LOOPBACK)}};
        if (bind(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return next;
    }
}

QString makeKeyFile(const QString& type, const QStringList& arguments)
{
    // A fresh name each time, because ssh-keygen asks before it overwrites a file.
    const QString path = Rig::path("key-" + uuidString(QUuid::createUuid()));
    run("ssh-keygen", QStringList{"-q", "-t", type, "-f", path} + arguments);
    return path;
}

void authorizeKey(const QString& publicKeyLine)
{
    const QString path = Rig::keyHost().home + "/.ssh/authorized_keys";
    // The present keys are written back along with the new one; trimming and one line break keep
    // each key on its own line.
    writeFile(path, readRegularFile(path) + publicKeyLine.trimmed().toUtf8() + '\n');
}

} // namespace qm::test
