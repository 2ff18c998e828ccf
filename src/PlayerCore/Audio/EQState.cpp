// EQState: the equalizer as the player keeps, stores and restores it.
#include "PlayerCore/Audio/EQState.h"

#include <algorithm>
#include <cmath>

namespace quarl {

// Keeps the equalizer's settings consistent as they change. apply() and reset() replace the gains
// together with the preset id, while setGain() clears the id because the gains no longer follow a
// preset unchanged. switchBandCount() reads the current gains as a temporary EQPreset curve at the
// new centres, leaving preamp and preset id alone.
EQState::EQState(bool enabled, EQBandCount bandCount, std::optional<std::vector<double>> gains, double preamp,
                 std::optional<std::string> presetID)
    : enabled(enabled), bandCount(bandCount),
      gains(gains ? std::move(*gains) : std::vector<double>(static_cast<size_t>(bandCount.rawValue()), 0.0)),
      preamp(preamp), presetID(std::move(presetID)) {}

void EQState::switchBandCount(EQBandCount count) {
    if (count == bandCount) {
        return;
    }
    const auto& centres = frequencies();
    const size_t n = std::min(centres.size(), gains.size());
    std::vector<EQPreset::Point> points;
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        points.push_back({centres[i], gains[i]});
    }
    const EQPreset curve("", "", std::move(points), false);
    // Set only after the points are collected, because frequencies() follows bandCount.
    bandCount = count;
    gains = curve.gains(count);
}

void EQState::apply(const EQPreset& preset) {
    gains = preset.gains(bandCount);
    presetID = preset.id;
}

void EQState::reset() {
    gains.assign(static_cast<size_t>(bandCount.rawValue()), 0.0);
    preamp = 0;
    presetID = EQPreset::flat().id;
}

void EQState::setGain(double db, int band) {
    if (band < 0 || static_cast<size_t>(band) >= gains.size() || !std::isfinite(db)) {
        return;
    }
    gains[static_cast<size_t>(band)] = gainRange.clamp(db);
    presetID.reset();
}

double EQState::suggestedPreamp() const {
    if (gains.empty()) {
        return 0;
    }
    // Gains of 3, -2 and 6 dB suggest -6; gains of -1 and -4 suggest 0.
    const double loudest = *std::max_element(gains.begin(), gains.end());
    return loudest > 0 ? -loudest : 0;
}

} // namespace quarl
