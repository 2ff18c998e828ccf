#pragma once
// SessionState: what the player carries from one run to the next.

#include "PlayerCore/Audio/EQPreset.h"
#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/Media/PlayQueue.h"
#include "PlayerCore/Documents/ResumeBook.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace quarl {

// What the player carries from one run to the next: the queue, output volume and mute, the
// equalizer with the user's presets, the resume positions and the position at the last save.
struct SessionState {
    PlayQueue queue;
    double volume = 80.0; // percent, 0 to 100
    bool muted = false;
    EQState eq;
    std::vector<EQPreset> customPresets;
    ResumeBook resume;
    double lastPosition = 0.0; // seconds

    bool operator==(const SessionState&) const = default;

    // The document object with its seven members. Numbers that are not finite are cleaned first:
    // volume falls back to 80, the position, gains and preamp to 0, and preset points without a
    // finite frequency are dropped (a finite frequency with a non-finite gain gets 0 dB).
    nlohmann::json toJson() const;
    // Nothing when any of the seven members is missing or does not decode.
    static std::optional<SessionState> fromJson(const nlohmann::json& json);
};

} // namespace quarl
