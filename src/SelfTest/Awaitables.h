#pragma once
// The self-test's waits on the Qt event loop: a real-time pause and a job on the worker pool.

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace quarl::selftest {

// Suspends the awaiting step for a number of seconds of real time; the event loop runs meanwhile.
// The timer lives in the awaiting frame: a destroyed (cancelled) frame never resumes. Negative and
// non-finite lengths wait no time.
class SleepAwaiter {
public:
    explicit SleepAwaiter(double seconds);
    SleepAwaiter(SleepAwaiter&&) = default;
    ~SleepAwaiter();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept {}

private:
    int milliseconds_;
    std::unique_ptr<QTimer> timer_;
};

inline SleepAwaiter sleepFor(double seconds) {
    return SleepAwaiter(seconds);
}

// Runs a job on the worker pool and resumes the awaiting step on the main thread with its result.
// When the awaiting frame is destroyed first, the result is dropped and nothing resumes.
template <typename Job>
class PoolAwaiter {
public:
    using Result = std::invoke_result_t<Job>;

    explicit PoolAwaiter(Job job) : job_(std::move(job)), state_(std::make_shared<State>()) {}
    PoolAwaiter(PoolAwaiter&&) = default;
    ~PoolAwaiter() {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            state_->alive = false;
        }
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        state_->handle = handle;
        QThreadPool::globalInstance()->start([job = std::move(job_), state = state_]() mutable {
            if constexpr (std::is_void_v<Result>) {
                job();
            } else {
                Result value = job();
                std::lock_guard lock(state->mutex);
                state->value.emplace(std::move(value));
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state] {
                    std::coroutine_handle<> h;
                    {
                        std::lock_guard lock(state->mutex);
                        if (!state->alive) {
                            return;
                        }
                        h = state->handle;
                    }
                    h.resume();
                },
                Qt::QueuedConnection);
        });
    }
    Result await_resume() {
        if constexpr (!std::is_void_v<Result>) {
            std::lock_guard lock(state_->mutex);
            return std::move(*state_->value);
        }
    }

private:
    struct State {
        std::mutex mutex;
        bool alive = true;
        std::coroutine_handle<> handle;
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
    };
    Job job_;
    std::shared_ptr<State> state_;
};

template <typename Job>
PoolAwaiter<Job> onPool(Job job) {
    return PoolAwaiter<Job>(std::move(job));
}

} // namespace quarl::selftest
