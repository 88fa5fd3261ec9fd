#pragma once

#include "QuillmoorPlatform/base/Promise.h"

#include <QTimer>

#include <type_traits>

namespace qm {

/// A step got no answer within its time limit.
class OperationTimeout : public Error {
public:
    OperationTimeout(const QString& label, double seconds);
};

namespace detail {

template <typename T>
QCoro::Task<> settleWith(Promise<T> outcome, QCoro::Task<T> step)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await step;
            outcome.resolve();
        } else {
            T value = co_await step;
            outcome.resolve(std::move(value));
        }
    } catch (...) {
        outcome.reject(std::current_exception());
    }
}

} // namespace detail

/// Gives the step's result, or throws OperationTimeout when the time is over first. The step then runs on, and what
/// it brings is dropped. Needs an event loop on the calling thread.
template <typename T>
QCoro::Task<T> withHardTimeout(double seconds, QString label, QCoro::Task<T> step)
{
    const Promise<T> outcome;
    QTimer deadline;
    QObject::connect(&deadline, &QTimer::timeout,
                     [&] { outcome.reject(std::make_exception_ptr(OperationTimeout(label, seconds))); });
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(qRound(seconds * 1000));
    detail::settleWith(outcome, std::move(step));

    auto result = outcome.result();
    if constexpr (std::is_void_v<T>)
        co_await result;
    else
        co_return co_await result;
}

} // namespace qm
