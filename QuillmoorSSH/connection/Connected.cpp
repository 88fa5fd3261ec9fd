#include "QuillmoorSSH/connection/Connected.h"

#include "QuillmoorSSH/connection/HardTimeout.h"

namespace qm {

namespace {

/// Resolves the promise with the start of a command's output when the command has ended.
ChannelListener collectInto(const Promise<QByteArray>& output)
{
    constexpr qsizetype limit = 64 << 10;
    const auto bytes = std::make_shared<QByteArray>();
    return {
        .onData = [bytes](QByteArrayView more) { *bytes += more.first(std::min(more.size(), limit - bytes->size())); },
        .onClose = [bytes, output](const std::exception_ptr& error) { output.resolve(error ? QByteArray() : *bytes); },
    };
}

} // namespace

QCoro::Task<DetectedOS> Connected::detectOS(double seconds) const
{
    const Promise<QByteArray> output;
    const auto channel = client->openCommand(SystemProbe::command(), collectInto(output));
    auto waiting = withHardTimeout(seconds, {}, output.result());
    try {
        const QByteArray answer = co_await waiting;
        co_return SystemProbe::recognize(answer);
    } catch (const OperationTimeout&) {
        co_return DetectedOS::unknown;
    }
}

} // namespace qm
