#pragma once
// Frames delivered by hand: the tests' frame ticker.

#include "System/Frames/FrameTicker.h"

#include <string>
#include <utility>
#include <vector>

namespace quarl::testing {

// A frame ticker whose frames the test delivers one at a time.
class ManualFrames final : public FrameTicker {
public:
    std::string subscribe(Tick tick) override {
        std::string id = "tick-" + std::to_string(next_++);
        ticks_.emplace_back(id, std::move(tick));
        return id;
    }
    void unsubscribe(const std::string& id) override {
        std::erase_if(ticks_, [&](const auto& entry) { return entry.first == id; });
    }
    // One frame for every subscriber; those that return false leave.
    void frame(double dt, double now) {
        auto copy = ticks_;
        for (auto& [id, tick] : copy) {
            if (!tick(dt, now)) {
                unsubscribe(id);
            }
        }
    }
    size_t count() const { return ticks_.size(); }

private:
    int next_ = 0;
    std::vector<std::pair<std::string, Tick>> ticks_;
};

} // namespace quarl::testing
