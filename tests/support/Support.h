#pragma once

#include "QuillmoorPlatform/base/Error.h"

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <optional>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);

namespace qm::test {

using namespace std::chrono_literals;

/// Runs the event loop until the condition holds; false when the limit passes first.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s);

/// Runs the event loop for a while, to show that something does not happen.
void spin(std::chrono::milliseconds duration);

/// Like eventually(), and gives the longest time for which the event loop did not turn meanwhile.
std::chrono::milliseconds longestStallUntil(const std::function<bool()>& condition, bool& held,
                                            std::chrono::milliseconds limit = 20s);

/// Runs the event loop until the task is done, and gives its result or throws its error.
template <typename T>
T await(QCoro::Task<T> task)
{
    while (!eventually([&] { return task.isReady(); })) {
    }
    auto awaiter = std::move(task).operator co_await();
    return awaiter.await_resume();
}

/// The error of the given type that the action throws, if it does.
template <typename E = Error, typename Action>
std::optional<E> thrownBy(Action&& action)
{
    try {
        action();
    } catch (const E& error) {
        return error;
    }
    return std::nullopt;
}

/// The text of the error that the action throws; empty when it throws none.
QString errorTextOf(const std::function<void()>& action);

struct ToolResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs a program to its end; the status is -1 when it did not start or did not exit by itself.
ToolResult runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

/// Writes a file, with its missing parent folders.
void writeFile(const QString& path, const QByteArray& contents, unsigned mode = 0600);

/// How far, in MiB, the work raises the most memory that the process holds above what it held before.
double peakMemoryRiseOf(const std::function<void()>& work);

} // namespace qm::test
