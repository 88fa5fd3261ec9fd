#pragma once

#include "tests/support/Rig.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace qm::test {

/// An SSH server for one test alone, on a free port. Unless its options say otherwise it has the rig's host key and
/// lets in keyuser with Rig::keyFile() and pwuser with Rig::password(). It ends with this object.
class TestServer {
public:
    enum class Program { openSSH, dropbear };

    /// The options are lines of sshd_config, which hold over the rig's; for Dropbear they are arguments.
    explicit TestServer(const QStringList& options = {}, Program program = Program::openSSH);
    ~TestServer();

    int port() const { return m_port; }
    Rig::Server as(const QString& user = "keyuser") const;
    QByteArray log() const;

    /// Starts it again on the same port, if need be with other options.
    void restart();
    void restart(const QStringList& options);
    /// Ends the server and its connections without a word to the clients.
    void kill();
    /// Stops the server and its connections in their tracks: sockets stay open, but nothing answers.
    void freeze();
    void thaw();

private:
    QStringList sshdArguments() const;
    QStringList dropbearArguments() const;
    void signalAll(int signal);

    QStringList m_options;
    Program m_program;
    int m_port;
    QTemporaryDir m_folder;
    QProcess m_process;
};

/// A port of 127.0.0.1 on which nobody listens.
int freePort();

/// Makes a key pair with ssh-keygen and gives the path of the private half.
QString makeKeyFile(const QString& type, const QStringList& arguments = {"-N", ""});

/// Lets keyuser log in with this public key too, on every server of the rig.
void authorizeKey(const QString& publicKeyLine);

} // namespace qm::test
