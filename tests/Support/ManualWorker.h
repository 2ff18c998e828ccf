#pragma once
// ManualWorker: background work that runs only when the test says so.

#include "Player/AnalysisServices.h"

#include <deque>
#include <functional>
#include <utility>

namespace quarl::testing {

// Stands in for the controller's worker pool: jobs wait in order until the test runs them, each
// with its GUI-thread part right after it (or later, when the test takes the parts apart).
class ManualWorker {
public:
    std::deque<AnalysisServices::Work> jobs;

    std::function<void(AnalysisServices::Work)> runner() {
        return [this](AnalysisServices::Work work) { jobs.push_back(std::move(work)); };
    }
    // Runs the oldest job's worker part only and hands back its GUI-thread part.
    std::function<void()> work() {
        if (jobs.empty()) {
            return {};
        }
        AnalysisServices::Work job = std::move(jobs.front());
        jobs.pop_front();
        std::function<void()> done = job();
        return done ? done : [] {};
    }
    // Runs the oldest job and its GUI-thread part; false when none waits.
    bool runNext() {
        if (jobs.empty()) {
            return false;
        }
        work()();
        return true;
    }
    void runAll() {
        while (runNext()) {
        }
    }
};

} // namespace quarl::testing
