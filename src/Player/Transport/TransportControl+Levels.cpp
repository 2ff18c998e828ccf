// Transport: the volume, mute and playback speed, written to the engine and shown in the HUD.
#include "Player/Transport/TransportControl.h"

#include "Player/Hud/HudControl.h"
#include "PlayerCore/Audio/SpeedPitch.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>

namespace quarl {

void TransportControl::setVolume(double volume, bool showsHUD) {
    double v = std::clamp(std::isfinite(volume) ? volume : volume_, 0.0, 100.0);
    assign(volume_, v, &TransportControl::volumeChanged);
    if (engine_) {
        engine_->setDouble(mpv::property::volume, v);
    }
    if (awaitedVolume_) {
        awaitedVolume_ = v; // the engine's report of this write ends the wait
    }
    if (muted_ && v > 0) {
        setMuted(false);
    }
    if (showsHUD) {
        hud_.show(v == 0 ? "speaker.slash" : "speaker.wave.2",
                  "音量 " + numtext::integer(roundToInt<long long>(v)) + "%");
    }
    emit saveRequested();
}

void TransportControl::setMuted(bool muted) {
    assign(muted_, muted, &TransportControl::mutedChanged);
    if (engine_) {
        engine_->setFlag(mpv::property::mute, muted);
    }
    if (awaitedMute_) {
        awaitedMute_ = muted;
    }
    emit saveRequested();
}

void TransportControl::toggleMute() {
    setMuted(!muted_);
    if (muted_) {
        hud_.show("speaker.slash", "静音");
    } else {
        hud_.show("speaker.wave.2", "取消静音");
    }
}

void TransportControl::setSpeed(double speed, bool hud) {
    if (!std::isfinite(speed)) {
        return;
    }
    double x = SpeedPitch::clampSpeed(speed);
    const bool changed = assign(speed_, x, &TransportControl::speedChanged);
    if (engine_) {
        engine_->setDouble(mpv::property::speed, x);
    }
    if (changed) {
        pushNowPlaying();
    }
    if (hud) {
        hud_.show("speedometer",
                  x == 1.0 ? "正常速度（100%）" : "速度 " + SpeedPitch::speedText(x) + "（音高不变）");
    }
}

} // namespace quarl
