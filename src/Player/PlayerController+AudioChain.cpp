// Pitch, speed-and-pitch reset, the speed-and-pitch card and the repeat mode; the pitch stage
// is written into the whole "af" chain.
#include "Player/PlayerController.h"

#include "PlayerCore/Audio/SpeedPitch.h"

#include <algorithm>

namespace quarl {

// Keeps the pitch offset as semitones plus cents and steps the repeat mode. The pitch steps and
// the reset end in setPitch, which clamps both parts, stores them and only then rebuilds the
// filter chain, since audioFilterString reads the stored fields. An unchanged pair returns early,
// with no signal and no engine write.
void PlayerController::setPitch(int semitones, int cents, bool hud) {
    semitones = std::clamp(semitones, -12, 12);
    cents = std::clamp(cents, -50, 50);
    if (semitones == pitchSemitones_ && cents == pitchCents_) {
        return;
    }
    pitchSemitones_ = semitones;
    pitchCents_ = cents;
    emit pitchChanged();
    if (engine_) {
        engine_->setString(mpv::property::af, audioFilterString());
    }
    if (hud) {
        hud_->show("tuningfork", semitones != 0 || cents != 0
                                  ? "音调 " + SpeedPitch::pitchText(semitones, cents) + "（速度不变）"
                                  : "原调");
    }
}

void PlayerController::pitchStepSemitones(int delta) {
    setPitch(pitchSemitones_ + delta, pitchCents_, true);
}

// A step that passes ±50 cents moves to the neighbouring semitone at the same pitch: 40 cents plus
// 20 is 60, stored as one semitone more and -40 cents.
void PlayerController::pitchStepCents(int delta) {
    int c = pitchCents_ + delta;
    int s = pitchSemitones_;
    // Cents carry into semitones past ±50.
    if (c > 50) {
        c -= 100;
        s += 1;
    } else if (c < -50) {
        c += 100;
        s -= 1;
    }
    // A carry past the limit is refused as a whole. At 12 semitones and 50 cents, a step of 10
    // gives 13 and -40; clamped to 12 and -40 it would lower the pitch instead.
    if (s >= -12 && s <= 12) {
        setPitch(s, c, true);
    }
}

void PlayerController::resetSpeedPitch() {
    // Read before the two setters below change the fields.
    const bool differed = speed_ != 1.0 || pitchSemitones_ != 0 || pitchCents_ != 0;
    setSpeed(1.0, false);
    setPitch(0, 0, false);
    hud_->show("arrow.counterclockwise", differed ? "已恢复：100% 速度、原调" : "已是 100% 速度、原调");
}

void PlayerController::toggleSpeedPitchPanel() {
    cards_->cardFlag(ParamCard::speedPitch, cards_->activeCard() != ParamCard::speedPitch);
}

void PlayerController::setRepeat(RepeatMode mode) {
    if (queue_.repeatMode() == mode) {
        return;
    }
    // Stepped through the cycle, each step a change observers see.
    while (queue_.repeatMode() != mode) {
        // The loop ends only if next() reaches every mode, so a new mode has to be part of that
        // cycle.
        queue_.setRepeatMode(quarl::next(queue_.repeatMode()));
        emit queueChanged();
    }
    refreshLookahead();
    hud_->show(mode == RepeatMode::one ? "repeat.1" : mode == RepeatMode::all ? "repeat" : "arrow.right",
            std::string(label(mode)));
    scheduleSave();
}

} // namespace quarl
