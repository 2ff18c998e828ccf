#pragma once
// A Now Playing port that records what the controller publishes.

#include "System/Desktop/NowPlayingPort.h"

#include <string>
#include <utility>
#include <vector>

namespace quarl::testing {

class FakeNowPlaying final : public NowPlayingPort {
public:
    std::vector<NowPlayingInfo> updates;
    int clears = 0;
    std::vector<std::pair<std::string, double>> moves; // (item id, position)
    std::vector<double> volumes;
    bool lastWasClear = false;
    void update(const NowPlayingInfo& info) override {
        updates.push_back(info);
        lastWasClear = false;
    }
    void clear() override {
        ++clears;
        lastWasClear = true;
    }
    void movePosition(const std::string& itemId, double seconds) override { moves.emplace_back(itemId, seconds); }
    void setVolume(double volume) override { volumes.push_back(volume); }
};

} // namespace quarl::testing
