#pragma once
// A Now Playing port that records what the controller publishes.

#include "System/Desktop/NowPlayingPort.h"

#include <vector>

namespace quarl::testing {

class FakeNowPlaying final : public NowPlayingPort {
public:
    std::vector<NowPlayingInfo> updates;
    int clears = 0;
    bool lastWasClear = false;
    void update(const NowPlayingInfo& info) override {
        updates.push_back(info);
        lastWasClear = false;
    }
    void clear() override {
        ++clears;
        lastWasClear = true;
    }
};

} // namespace quarl::testing
