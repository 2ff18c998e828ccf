#pragma once
// A display-awake hold that records its begins and ends in a log the test keeps.

#include "System/Desktop/DisplayAwake.h"

#include <memory>
#include <string>

namespace quarl::testing {

class FakeDisplayAwake final : public DisplayAwake {
public:
    struct Log {
        int begins = 0;
        int ends = 0;
        std::string reason;
    };
    explicit FakeDisplayAwake(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void begin(const std::string& reason) override {
        ++log_->begins;
        log_->reason = reason;
    }
    void end() override { ++log_->ends; }

private:
    std::shared_ptr<Log> log_;
};

} // namespace quarl::testing
