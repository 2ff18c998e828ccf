// Transport: the volume, mute and playback speed, written to the engine and shown in the HUD, and
// the item held while no sound output can be opened.
#include "Player/Transport/TransportControl.h"

#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueModel.h"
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

void TransportControl::holdForMissingOutput() {
    // The engine stops: it would take the look-ahead into the same failure, and the player would
    // walk the whole queue as if its files were broken. The current item waits where it stood.
    if (engine_) {
        engine_->command({mpv::command::stop});
    }
    forgetEngineLoads();
    if (const MediaItem* item = queue_.current()) {
        launchPosition_ = std::make_pair(item->id(), std::max(basePos_, 0.0));
    }
    const bool announce = !outputMissing_ || !quietRetry_;
    quietRetry_ = false;
    setOutputMissing(true);
    setIsPlaying(false);
    stopClock();
    applyDisplayAwakeRule();
    pushNowPlaying();
    emit soundOutputFailed(announce);
}

void TransportControl::retryHeldItem() {
    const MediaItem* item = queue_.current();
    if (!outputMissing_ || !item || !engine_ || loadPending_) {
        return;
    }
    const double from = launchPosition_ && launchPosition_->first == item->id() ? launchPosition_->second : 0.0;
    replaceEngineFile(*item, queue_.queue().currentIndex().value_or(-1), from, true);
    quietRetry_ = true;
    basePos_ = from;
    baseTime_ = clock_.now();
    awaitEngineSound();
}

void TransportControl::setOutputMissing(bool missing) {
    assign(outputMissing_, missing, &TransportControl::outputMissingChanged);
}

} // namespace quarl
