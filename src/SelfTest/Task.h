#pragma once
// Task: the self-test's coroutine type, a lazily started step that its caller awaits.

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace quarl::selftest {

// Every awaited step is first held in a named local ("auto step = f(…); co_await step;"): g++ 12
// destroys temporaries of a co_await expression twice, so an operand never holds a string, a
// function object or a Task as a temporary. The pause's awaiter is the one exception; its
// destructor may run twice.
//
// A step runs only once it is awaited, after the statement that made it has ended: its
// parameters are values (strings, function objects), never references, which would name
// temporaries that are gone by then.
//
// A coroutine that starts when it is awaited and resumes its awaiter when it ends. The Task object
// owns its frame: destroying a suspended Task destroys the frame, and with it the frames of the
// steps it awaits and their pending timers, so a run that is cancelled never resumes.
template <typename T = void>
class [[nodiscard]] Task;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> done) noexcept {
            if (auto next = done.promise().continuation) {
                return next;
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
    void rethrow() const {
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

// The end of a step: its value, or nothing for a step without one.
template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        rethrow();
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    void return_void() {}
    void take() const { rethrow(); }
};

} // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::Promise<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiter) noexcept {
        handle_.promise().continuation = awaiter;
        return handle_;
    }
    T await_resume() { return handle_.promise().take(); }

    // Starts a task that nobody awaits; the Task object still owns its frame.
    void start() {
        if (handle_ && !handle_.done()) {
            handle_.resume();
        }
    }
    bool done() const { return !handle_ || handle_.done(); }

private:
    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    std::coroutine_handle<promise_type> handle_;
};

} // namespace quarl::selftest
