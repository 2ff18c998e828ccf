#pragma once
// EQState: the equalizer as the player keeps, stores and restores it.

#include "PlayerCore/Audio/EQBandCount.h"
#include "PlayerCore/Audio/EQPreset.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quarl {

// The equalizer as the player keeps, stores and restores it.
struct EQState {
    struct Range {
        double lowerBound;
        double upperBound;
        double clamp(double value) const {
            return value < lowerBound ? lowerBound : (value > upperBound ? upperBound : value);
        }
    };
    static constexpr Range gainRange{-12, 12};  // a band, in dB
    static constexpr Range preampRange{-12, 6}; // the preamp, in dB

    bool enabled = false;
    EQBandCount bandCount = EQBandCount::sixteen;
    std::vector<double> gains = std::vector<double>(16, 0.0);  // dB per band, lowest first
    double preamp = 0;                                         // dB of the stage ahead of the bands
    std::optional<std::string> presetID = std::string("flat"); // preset in force unchanged, if any

    // The starting state: disabled, 16 bands of 0 dB, preamp 0, preset "flat".
    EQState() = default;
    // Without gains the state holds zeros of its band count; given gains are taken as they are.
    EQState(bool enabled, EQBandCount bandCount, std::optional<std::vector<double>> gains, double preamp,
            std::optional<std::string> presetID = std::nullopt);

    // The centres of the band layout.
    const std::vector<double>& frequencies() const { return bandCount.frequencies(); }

    // Resamples the gains to another layout through the curve of the current bands; the same count
    // changes nothing.
    void switchBandCount(EQBandCount count);
    // Takes a preset's gains for the current layout and its id.
    void apply(const EQPreset& preset);
    // Zero gains, preamp 0, preset "flat"; `enabled` stays.
    void reset();
    // Sets one band, clamped to the gain range, and clears the preset. A band outside the gains or a
    // non-finite gain changes nothing.
    void setGain(double db, int band);
    // Minus the largest gain when that is positive, else 0: a preamp that keeps the loudest band from
    // boosting.
    double suggestedPreamp() const;

    bool operator==(const EQState&) const = default;

    // Reading of the JSON form: all members but "presetID" required; nothing clamped or validated.
    template <typename BasicJson> static std::optional<EQState> fromJson(const BasicJson& json);
};

// {"enabled", "bandCount", "gains", "preamp", "presetID"}; "presetID" only when present.
template <typename BasicJson> void to_json(BasicJson& json, const EQState& state) {
    json = BasicJson::object();
    json["enabled"] = state.enabled;
    json["bandCount"] = state.bandCount.rawValue();
    json["gains"] = state.gains;
    json["preamp"] = state.preamp;
    if (state.presetID) {
        json["presetID"] = *state.presetID;
    }
}

template <typename BasicJson> std::optional<EQState> EQState::fromJson(const BasicJson& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto enabled = json.find("enabled");
    const auto bandCount = json.find("bandCount");
    const auto gains = json.find("gains");
    const auto preamp = json.find("preamp");
    if (enabled == json.end() || bandCount == json.end() || gains == json.end() || preamp == json.end() ||
        !enabled->is_boolean() || !gains->is_array() || !preamp->is_number()) {
        return std::nullopt;
    }
    EQState state;
    try {
        state.bandCount = bandCount->template get<EQBandCount>();
    } catch (const typename BasicJson::exception&) {
        return std::nullopt;
    }
    state.enabled = enabled->template get<bool>();
    state.preamp = preamp->template get<double>();
    state.gains.clear();
    state.gains.reserve(gains->size());
    for (const auto& gain : *gains) {
        if (!gain.is_number()) {
            return std::nullopt;
        }
        state.gains.push_back(gain.template get<double>());
    }
    state.presetID.reset();
    if (const auto id = json.find("presetID"); id != json.end() && !id->is_null()) {
        if (!id->is_string()) {
            return std::nullopt;
        }
        state.presetID = id->template get<std::string>();
    }
    return state;
}

template <typename BasicJson> void from_json(const BasicJson& json, EQState& state) {
    auto parsed = EQState::fromJson(json);
    if (!parsed) {
        throw BasicJson::other_error::create(501, "invalid equalizer state", &json);
    }
    state = std::move(*parsed);
}

} // namespace quarl
