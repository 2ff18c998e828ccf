// The MPRIS root interface, handing raise and quit to the Now Playing bridge.
#include "System/Desktop/MprisRootAdaptor.h"

#include "System/Desktop/NowPlayingBridge.h"

namespace quarl {

MprisRootAdaptor::MprisRootAdaptor(NowPlayingBridge* bridge) : QDBusAbstractAdaptor(bridge), bridge_(bridge) {}

bool MprisRootAdaptor::canQuit() const {
    return bridge_->canQuit();
}

bool MprisRootAdaptor::canRaise() const {
    return bridge_->canRaise();
}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("丹霓");
}

void MprisRootAdaptor::Raise() {
    bridge_->requestRaise();
}

void MprisRootAdaptor::Quit() {
    bridge_->requestQuit();
}

} // namespace quarl
