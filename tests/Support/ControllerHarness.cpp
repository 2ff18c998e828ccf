// Event builders and the controller set-up of the shared controller harness.
#include "Support/ControllerHarness.h"
#include "Player/Transport/TransportControl.h"

namespace quarl::testing {

// Hands the event straight to the transport's handler, so a test can play the engine's part; the
// controller must already exist.
void Harness::send(const PlaybackEngine::Event& event) {
    controller->transport()->handle(event);
}

// The builders below only create events; nothing reaches the controller until one is passed to
// send().
PlaybackEngine::Event fileLoaded(const std::string& path) {
    return MPVEvent::fileLoaded(path);
}
PlaybackEngine::Event endFile(const std::string& reason) {
    return MPVEvent::endFile(reason);
}
PlaybackEngine::Event idle() {
    return MPVEvent::idle();
}
// The value's type is fixed by the builder chosen: numbers here, flags and text through the next
// two.
PlaybackEngine::Event property(const std::string& name, double value) {
    return MPVEvent::property(name, MPVPropertyValue::ofDouble(value));
}
PlaybackEngine::Event flagProperty(const std::string& name, bool value) {
    return MPVEvent::property(name, MPVPropertyValue::ofFlag(value));
}
PlaybackEngine::Event textProperty(const std::string& name, const std::string& value) {
    return MPVEvent::property(name, MPVPropertyValue::ofString(value));
}
// Reports a property that has no value, which is distinct from 0, false or an empty string.
PlaybackEngine::Event noneProperty(const std::string& name) {
    return MPVEvent::property(name, MPVPropertyValue::none());
}

// Only these three fields are set; the rest keep the defaults of MPVTrack.
PlaybackEngine::Track track(int64_t id, MPVTrack::Kind kind, bool albumArt) {
    MPVTrack t;
    t.id = id;
    t.kind = kind;
    t.isAlbumArt = albumArt;
    return t;
}

} // namespace quarl::testing
