#pragma once
// RemoteCommands: the system's media controls (play, seek, loop, shuffle, rate…) as transport calls.

#include "System/Desktop/NowPlayingPort.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace quarl {

class TransportControl;

// The Now Playing port is made before the transport it drives (the transport publishes through it),
// so the handlers reach the transport through a late-bound pointer: commands that arrive before
// `attach` or after the transport is gone do nothing.
class RemoteCommands {
public:
    // `raise` brings the main window forward; quitting takes the application's usual end.
    NowPlayingHandlers handlers(std::function<void()> raise) const;
    void attach(TransportControl& transport);

private:
    std::shared_ptr<QPointer<TransportControl>> target_ = std::make_shared<QPointer<TransportControl>>();
};

} // namespace quarl
