// The MPRIS player interface, handing every call to the Now Playing bridge.
#include "System/Desktop/MprisPlayerAdaptor.h"

#include "System/Desktop/NowPlayingBridge.h"

namespace quarl {

// As the adaptor's parent, the bridge is the object whose registration exports this interface, and
// it deletes the adaptor with itself.
MprisPlayerAdaptor::MprisPlayerAdaptor(NowPlayingBridge* bridge)
    : QDBusAbstractAdaptor(bridge), bridge_(bridge) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return bridge_->playbackStatus();
}
double MprisPlayerAdaptor::rate() const {
    return bridge_->rate();
}
// Writing a property changes nothing here: the bridge queues a request, and the new value is read
// back once the player has reported it.
void MprisPlayerAdaptor::setRate(double rate) {
    bridge_->requestRate(rate);
}
QString MprisPlayerAdaptor::loopStatus() const {
    return bridge_->loopStatus();
}
void MprisPlayerAdaptor::setLoopStatus(const QString& status) {
    bridge_->requestLoopStatus(status);
}
bool MprisPlayerAdaptor::shuffle() const {
    return bridge_->shuffle();
}
void MprisPlayerAdaptor::setShuffle(bool shuffle) {
    bridge_->requestShuffle(shuffle);
}
QVariantMap MprisPlayerAdaptor::metadata() const {
    return bridge_->metadata();
}
// Worked out anew at each read from the last reported position and the time since.
qlonglong MprisPlayerAdaptor::position() const {
    return bridge_->positionMicroseconds();
}
double MprisPlayerAdaptor::volume() const {
    return bridge_->volume();
}
// The bus counts from 0 to 1 and the player in percent; the bridge converts, so 0.5 asks for 50.
void MprisPlayerAdaptor::setVolume(double volume) {
    bridge_->requestVolume(volume);
}
double MprisPlayerAdaptor::minimumRate() const {
    return NowPlayingBridge::minimumRate;
}
double MprisPlayerAdaptor::maximumRate() const {
    return NowPlayingBridge::maximumRate;
}

void MprisPlayerAdaptor::Next() {
    bridge_->requestNext();
}
void MprisPlayerAdaptor::Previous() {
    bridge_->requestPrevious();
}
void MprisPlayerAdaptor::Pause() {
    bridge_->requestPause();
}
void MprisPlayerAdaptor::PlayPause() {
    bridge_->requestToggle();
}
void MprisPlayerAdaptor::Stop() {
    bridge_->requestStop();
}
void MprisPlayerAdaptor::Play() {
    bridge_->requestPlay();
}
// A signed distance in microseconds: -5000000 goes back five seconds.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    bridge_->requestSeekBy(Offset);
}

// An absolute position, which the bridge drops unless `TrackId` is the current track.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    bridge_->requestSetPosition(TrackId, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    Q_UNUSED(Uri);
    bridge_->refuseOpenUri();
}

} // namespace quarl
