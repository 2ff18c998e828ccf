// Transport: seeks, steps, the jump-to-time prompt, the position a scan moves, and the seek bar's
// scrub.
#include "Player/Transport/TransportControl.h"

#include "Player/Hud/HudControl.h"
#include "Player/PanelPort.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "System/Time/Clock.h"

#include <algorithm>
#include <cmath>

namespace quarl {

void TransportControl::seekTo(double seconds) {
    double target = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (duration_ && std::isfinite(*duration_)) {
        target = std::min(target, std::max(*duration_ - 0.25, 0.0));
    }
    if (engine_) {
        engine_->commandAsync({mpv::command::seek, numtext::shortest(target), mpv::seekFlag::absoluteExact});
    }
    // Before a resumed session's first start, or while the item waits for a sound output, the
    // shown position is where play will continue.
    if (launchPosition_ && (!hasMedia_ || outputMissing_)) {
        launchPosition_->second = target;
    }
    setPosition(target);
    basePos_ = target;
    baseTime_ = clock_.now();
    if (!soundStarted_) {
        soundAnchor_ = target; // the sound, when it starts, starts here
    }
    soughtWhileLoading_ = loadPending_;
    pushNowPlaying();
}

void TransportControl::seekBy(double delta) {
    if (!std::isfinite(delta)) {
        return;
    }
    seekTo(position_ + delta);
    std::string seconds = numtext::integer(clampToInt<long long>(std::abs(delta)));
    if (delta > 0) {
        hud_.show("goforward", "快进 " + seconds + " 秒");
    } else {
        hud_.show("gobackward", "快退 " + seconds + " 秒");
    }
}

void TransportControl::jumpToTimePrompt() {
    if (!hasMedia() || !panels_) {
        return;
    }
    const std::optional<std::string> typed =
        panels_->text("jump", "跳转到时间", "输入时间，例如 1:23 或 83（秒）", "0:00");
    if (!typed) {
        return;
    }
    const std::optional<double> seconds = TimeFormat::parse(*typed);
    if (!seconds) {
        hud_.show("exclamationmark.triangle", "看不懂这个时间：" + *typed);
        return;
    }
    // The answer came after a modal wait: the item may have ended or changed meanwhile.
    if (!hasMedia()) {
        return;
    }
    const double target = duration_ ? std::min(*seconds, std::max(0.0, *duration_ - 0.5)) : *seconds;
    seekTo(target);
    hud_.show("clock", "跳转到 " + TimeFormat::clock(target));
}

void TransportControl::rebasePosition(double seconds) {
    setPosition(seconds);
    basePos_ = seconds;
    baseTime_ = clock_.now();
}

void TransportControl::beginScrub() {
    scrubOrigin_ = position_;
    assign(isScrubbing_, true, &TransportControl::isScrubbingChanged);
}

void TransportControl::scrub(double seconds) {
    if (isScrubbing_ && std::isfinite(seconds)) {
        setPosition(seconds);
    }
}

void TransportControl::endScrub(double seconds) {
    if (!isScrubbing_) {
        return;
    }
    assign(isScrubbing_, false, &TransportControl::isScrubbingChanged);
    scrubOrigin_.reset();
    seekTo(seconds);
}

void TransportControl::cancelScrub() {
    if (!isScrubbing_) {
        return;
    }
    assign(isScrubbing_, false, &TransportControl::isScrubbingChanged);
    if (scrubOrigin_) {
        setPosition(*scrubOrigin_);
    }
    scrubOrigin_.reset();
}

} // namespace quarl
