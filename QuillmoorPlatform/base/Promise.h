#pragma once

#include "QuillmoorPlatform/base/Error.h"

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace qm {

/// Every copy of a promise was dropped before one of them settled it.
class BrokenPromise : public Error {
public:
    BrokenPromise();
};

namespace detail {

/// The meeting point of whoever settles a promise and the coroutine that waits for it.
class Rendezvous {
public:
    /// Runs `store` and wakes the waiter, unless the promise is settled already.
    template <typename Store>
    bool settle(Store&& store)
    {
        const std::lock_guard lock(m_mutex);
        if (m_settled)
            return false;
        store();
        m_settled = true;
        wakeWaiter();
        return true;
    }

    bool isSettled() const;
    /// Makes the coroutine the waiter; false when there is nothing left to wait for.
    bool suspend(std::coroutine_handle<> waiter);

private:
    void wakeWaiter();

    mutable std::mutex m_mutex;
    bool m_settled = false;
    std::coroutine_handle<> m_waiter;
    QObject* m_waiterThread = nullptr;
};

} // namespace detail

/// A result that arrives once: the user's answer to a question, or the reply of another thread.
///
/// Copies share one result. Any thread may settle it, and the first to do so wins. The waiting coroutine resumes from
/// the event loop of its own thread, never inside resolve() or reject().
template <typename T = void>
class Promise {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    bool resolve(Value value) const
    {
        return state().settle([&] { state().value.emplace(std::move(value)); });
    }
    bool resolve() const requires std::is_void_v<T> { return resolve(Value()); }

    bool reject(std::exception_ptr error) const { return state().fail(std::move(error)); }

    bool isSettled() const { return state().isSettled(); }

    /// Gives the value or throws the error. To be called once.
    QCoro::Task<T> result() const { return wait(m_owner->state); }

private:
    struct State : detail::Rendezvous {
        std::optional<Value> value;
        std::exception_ptr error;

        bool fail(std::exception_ptr failure)
        {
            return settle([&] { error = std::move(failure); });
        }
    };

    struct Owner {
        std::shared_ptr<State> state = std::make_shared<State>();

        ~Owner()
        {
            if (!state->isSettled())
                state->fail(std::make_exception_ptr(BrokenPromise()));
        }
    };

    struct Awaiter {
        detail::Rendezvous* rendezvous;

        bool await_ready() const { return false; }
        bool await_suspend(std::coroutine_handle<> waiter) const { return rendezvous->suspend(waiter); }
        void await_resume() const {}
    };

    static QCoro::Task<T> wait(std::shared_ptr<State> state)
    {
        Awaiter settled{state.get()};
        co_await settled;
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*state->value);
    }

    State& state() const { return *m_owner->state; }

    std::shared_ptr<Owner> m_owner = std::make_shared<Owner>();
};

} // namespace qm
