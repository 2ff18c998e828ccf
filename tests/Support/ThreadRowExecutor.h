/*
 * Runs a body for each index below a count on the calling thread and short-lived helpers, all
 * drawing indices from one atomic counter.
 */
#pragma once

// A plain std::thread executor for tests, benchmarks and tools: the application passes its own pool.

#include "PlayerCore/Covers/RowExecutor.h"

#include <atomic>
#include <thread>
#include <vector>

namespace quarl {

class ThreadRowExecutor final : public RowExecutor {
public:
    explicit ThreadRowExecutor(int workers) : workers_(workers < 1 ? 1 : workers) {}

    void forEach(int count, const std::function<void(int)>& body) const override {
        std::atomic<int> next{0};
        auto work = [&] {
            for (;;) {
                const int i = next.fetch_add(1, std::memory_order_relaxed);
                if (i >= count) {
                    return;
                }
                body(i);
            }
        };
        // Declared after `next`, so the joining destructors finish before the counter goes away.
        std::vector<std::jthread> threads;
        // The caller is worker 0: 4 workers and 3 indices start 2 threads.
        for (int w = 1; w < workers_ && w < count; ++w) {
            threads.emplace_back(work);
        }
        work();
    }

private:
    int workers_;
};

} // namespace quarl
