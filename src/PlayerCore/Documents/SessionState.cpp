// SessionState: what the player carries from one run to the next.
#include "PlayerCore/Documents/SessionState.h"

#include "PlayerCore/Foundation/JsonReader.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace quarl {

namespace {

// Converts the whole session to one JSON object and back. On the way out, copies of the presets
// and the equalizer's JSON have their non-finite numbers replaced, so the session itself is not
// changed by saving. On the way in, the members are first looked up and type-checked, then decoded
// by their own types, and the state is filled only from parts that succeeded. One bad part rejects
// the whole session.
void cleanNumber(nlohmann::json& value, double fallback) {
    // The type test comes first because get<double>() throws on a value that is not a number;
    // integers cannot be non-finite and need no check.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        value = fallback;
    }
}

nlohmann::json presetJson(const EQPreset& preset) {
    // Works on a copy. A point at NaN Hz is removed, while one at 1000 Hz with an infinite gain
    // stays with 0 dB.
    EQPreset clean = preset;
    std::erase_if(clean.points, [](const EQPreset::Point& p) { return !std::isfinite(p.hz); });
    for (EQPreset::Point& point : clean.points) {
        point.db = finiteOr(point.db, 0);
    }
    return nlohmann::json(clean);
}

} // namespace

nlohmann::json SessionState::toJson() const {
    nlohmann::json presets = nlohmann::json::array();
    for (const EQPreset& preset : customPresets) {
        presets.push_back(presetJson(preset));
    }
    // Parentheses matter: with braces, nlohmann::json may take the value as the single element of
    // an array, and the member accesses below would then fail.
    nlohmann::json equalizer(eq);
    for (nlohmann::json& gain : equalizer["gains"]) {
        cleanNumber(gain, 0);
    }
    cleanNumber(equalizer["preamp"], 0);

    nlohmann::json json = nlohmann::json::object();
    json["customPresets"] = std::move(presets);
    json["eq"] = std::move(equalizer);
    json["lastPosition"] = finiteOr(lastPosition, 0);
    json["muted"] = muted;
    json["queue"] = queue.toJson<nlohmann::json>();
    json["resume"] = resume.toJson();
    json["volume"] = finiteOr(volume, 80);
    return json;
}

std::optional<SessionState> SessionState::fromJson(const nlohmann::json& json) {
    const nlohmann::json* queue = JsonReader::member(json, "queue");
    const auto volume = JsonReader::numberMember(json, "volume");
    const auto muted = JsonReader::boolMember(json, "muted");
    const nlohmann::json* eq = JsonReader::member(json, "eq");
    const nlohmann::json* presets = JsonReader::member(json, "customPresets");
    const nlohmann::json* resume = JsonReader::member(json, "resume");
    const auto lastPosition = JsonReader::numberMember(json, "lastPosition");
    // The null test on the presets must precede is_array(). The pointers refer into the caller's
    // document, so nothing has been copied yet.
    if (!queue || !volume || !muted || !eq || !presets || !presets->is_array() || !resume || !lastPosition) {
        return std::nullopt;
    }
    SessionState state;
    auto decodedQueue = PlayQueue::fromJson(*queue);
    auto decodedEq = EQState::fromJson(*eq);
    auto decodedResume = ResumeBook::fromJson(*resume);
    if (!decodedQueue || !decodedEq || !decodedResume) {
        return std::nullopt;
    }
    state.customPresets.reserve(presets->size());
    for (const nlohmann::json& element : *presets) {
        auto preset = EQPreset::fromJson(element);
        if (!preset) {
            // One preset that fails to decode gives up the session rather than shortening the
            // user's list unnoticed.
            return std::nullopt;
        }
        state.customPresets.push_back(std::move(*preset));
    }
    state.queue = std::move(*decodedQueue);
    state.volume = *volume;
    state.muted = *muted;
    state.eq = std::move(*decodedEq);
    state.resume = std::move(*decodedResume);
    state.lastPosition = *lastPosition;
    return state;
}

} // namespace quarl
