#pragma once
// The stop flag of a blocking job.

#include <atomic>

namespace quarl {

// A flag that a caller sets to stop a blocking job (an offline render) early. The job polls it in
// its wait loop; the caller keeps the token alive until the job has returned.
class CancelToken {
public:
    void cancel() { cancelled_.store(true, std::memory_order_release); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> cancelled_{false};
};

} // namespace quarl
