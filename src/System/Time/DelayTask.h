#pragma once
// A handle to one piece of delayed work.

#include <memory>

namespace quarl {

// A handle to one piece of delayed work made by `after`. Copies share the same work; dropping
// every handle does not cancel it (callers keep the handle in a field to be able to cancel).
class DelayTask {
public:
    DelayTask() = default;

    // Stops the body from running if it has not started yet. Harmless after it ran.
    void cancel() const {
        if (state_) {
            state_->cancelled = true;
        }
    }
    bool isCancelled() const { return state_ && state_->cancelled; }
    // True while the body has neither run nor been cancelled.
    bool isPending() const { return state_ && !state_->cancelled && !state_->fired; }
    bool isEmpty() const { return !state_; }

    struct State {
        bool cancelled = false;
        bool fired = false;
    };
    explicit DelayTask(std::shared_ptr<State> state) : state_(std::move(state)) {}
    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// Cancels a kept task (if any) and clears the field.
inline void cancelTask(DelayTask& task) {
    task.cancel();
    task = DelayTask();
}

} // namespace quarl
