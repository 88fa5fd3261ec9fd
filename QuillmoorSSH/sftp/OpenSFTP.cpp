#include "QuillmoorSSH/connection/Connected.h"
#include "QuillmoorSSH/connection/HardTimeout.h"
#include "QuillmoorSSH/sftp/SFTPClient.h"
#include "QuillmoorSSH/sftp/SFTPError.h"

namespace qm {

QCoro::Task<std::shared_ptr<SFTPClient>> Connected::openSFTP(double seconds) const
{
    const auto inbox = std::make_shared<SFTPInbox>();
    ChannelListener listener;
    listener.onData = [inbox](QByteArrayView bytes) { inbox->receive(bytes); };
    listener.onClose = [inbox](std::exception_ptr error) { inbox->end(std::move(error)); };
    // The session owns the channel through this function, so dropping the session closes it.
    SFTPClient::Send send = [channel = std::shared_ptr(client->openSubsystem("sftp", std::move(listener)))](
                                QByteArray bytes) { channel->write(std::move(bytes)); };

    auto starting = withHardTimeout(seconds, "SFTP", SFTPClient::start(std::move(send), inbox));
    try {
        co_return co_await starting;
    } catch (const OperationTimeout&) {
        inbox->end();
        throw SFTPUnavailable();
    } catch (const SFTPError& error) {
        // Usually a login script that prints something.
        throw Error("SFTP: " + error.description());
    }
}

} // namespace qm
