/*
 * Passes the controller's Now Playing calls on to a `NowPlayingBridge` it owns. The constructor
 * moves the remote-command handlers into the bridge, then `update` and `clear` only forward, so no
 * playing state is kept here.
 */
#include "System/Desktop/NowPlayingBridgePort.h"

#include "System/Desktop/NowPlayingBridge.h"

namespace quarl {

NowPlayingBridgePort::NowPlayingBridgePort(NowPlayingHandlers handlers) {
    NowPlayingBridge::Handlers bridgeHandlers;
    bridgeHandlers.play = std::move(handlers.play);
    bridgeHandlers.pause = std::move(handlers.pause);
    bridgeHandlers.toggle = std::move(handlers.toggle);
    bridgeHandlers.next = std::move(handlers.next);
    bridgeHandlers.previous = std::move(handlers.previous);
    bridgeHandlers.seek = std::move(handlers.seek);
    bridgeHandlers.skip = std::move(handlers.skip);
    bridge_ = std::make_unique<NowPlayingBridge>(std::move(bridgeHandlers));
}

// Defined here because the header only forward-declares `NowPlayingBridge`, and `std::unique_ptr`
// needs the complete type to delete it.
NowPlayingBridgePort::~NowPlayingBridgePort() = default;

void NowPlayingBridgePort::update(const NowPlayingInfo& info) {
    bridge_->update(info.title, info.artist, info.album, info.duration, info.position, info.rate,
                    info.isPlaying, info.isVideo, info.artwork, info.itemId);
}

void NowPlayingBridgePort::clear() {
    bridge_->clear();
}

} // namespace quarl
