#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A batch run is written as straight-line code that waits for its work
// without blocking: each step is a coroutine on the main thread. A task
// starts at once when called and hands control back to its caller at its
// first wait; awaiting it resumes the caller when it ends. Destroying a task
// destroys its frame and the frames it awaits, and anything delivered
// afterwards for them is dropped.
class BatchTask {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        BatchTask get_return_object()
        {
            return BatchTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> handle) noexcept
            {
                if (auto continuation = handle.promise().continuation)
                    return continuation;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    BatchTask(BatchTask &&other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    BatchTask &operator=(BatchTask &&other) noexcept
    {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    BatchTask(const BatchTask &) = delete;
    BatchTask &operator=(const BatchTask &) = delete;
    ~BatchTask()
    {
        if (handle_)
            handle_.destroy();
    }

    bool isDone() const { return !handle_ || handle_.done(); }

    bool await_ready() const noexcept { return handle_.done(); }
    void await_suspend(std::coroutine_handle<> caller) noexcept { handle_.promise().continuation = caller; }
    void await_resume() const
    {
        if (handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
    }

private:
    explicit BatchTask(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

// Waits for one value handed to `deliver` by work started in `start`, from
// any thread; the task resumes on the main thread. A value that arrives
// after the waiting task was destroyed is dropped.
template <typename T>
class BatchAwait {
public:
    using Deliver = std::function<void(T)>;
    using Start = std::function<void(Deliver)>;

    explicit BatchAwait(Start start) : start_(std::move(start)) {}
    BatchAwait(const BatchAwait &) = delete;
    BatchAwait &operator=(const BatchAwait &) = delete;
    ~BatchAwait()
    {
        if (state_)
            state_->handle = {};
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        state_ = std::make_shared<State>();
        state_->handle = handle;
        std::weak_ptr<State> weak = state_;
        start_([weak](T value) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak, value = std::move(value)]() mutable {
                    const auto state = weak.lock();
                    if (!state || !state->handle || state->value)
                        return;
                    state->value = std::move(value);
                    std::exchange(state->handle, {}).resume();
                },
                Qt::QueuedConnection);
        });
    }
    T await_resume() { return std::move(*state_->value); }

private:
    struct State {
        std::coroutine_handle<> handle;
        std::optional<T> value;
    };
    Start start_;
    std::shared_ptr<State> state_;
};

namespace BatchAwaiting {

// Resumes after `milliseconds` on the main thread.
inline BatchAwait<bool> delay(int milliseconds)
{
    return BatchAwait<bool>([milliseconds](BatchAwait<bool>::Deliver deliver) {
        QTimer::singleShot(milliseconds, QCoreApplication::instance(), [deliver] { deliver(true); });
    });
}

// Resumes when the future has finished and hands it back (its result, or
// its exception on access).
template <typename T>
BatchAwait<QFuture<T>> finished(QFuture<T> future)
{
    return BatchAwait<QFuture<T>>([future](typename BatchAwait<QFuture<T>>::Deliver deliver) {
        auto *watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, deliver] {
            deliver(watcher->future());
            watcher->deleteLater();
        });
        watcher->setFuture(future);
    });
}

} // namespace BatchAwaiting
