// Track choice: the subtitle and the audio track the engine plays.
#include "Player/PlayerController.h"

#include "PlayerCore/Foundation/Numbers.h"

namespace quarl {

void PlayerController::selectSubtitle(std::optional<int> track) {
    if (engine_) {
        engine_->setString(mpv::property::sid, track ? numtext::integer(*track) : std::string("no"));
    }
    refreshTracksSoon();
}

void PlayerController::selectAudioTrack(int track) {
    if (engine_) {
        engine_->setString(mpv::property::aid, numtext::integer(track));
    }
    refreshTracksSoon();
}

} // namespace quarl
