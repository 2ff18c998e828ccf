#pragma once

#include "System/Desktop/NowPlayingPort.h"

#include <memory>

namespace quarl {

class NowPlayingBridge;

// The controller's Now Playing information published through the MPRIS bridge.
class NowPlayingBridgePort final : public NowPlayingPort {
public:
    explicit NowPlayingBridgePort(NowPlayingHandlers handlers);
    ~NowPlayingBridgePort() override;

    void update(const NowPlayingInfo& info) override;
    void clear() override;

    NowPlayingBridge& bridge() { return *bridge_; }

private:
    std::unique_ptr<NowPlayingBridge> bridge_;
};

} // namespace quarl
