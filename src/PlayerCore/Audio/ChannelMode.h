#pragma once
// ChannelMode: how the two stereo channels reach the output, and its pan graph in the engine's chain.

#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Foundation/EnumText.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// How the two channels of a stereo stream reach the output: unchanged, swapped, one side on both,
// or mixed to mono. Not stored in any document; the controller starts at `stereo` on every launch.
class ChannelMode {
public:
    enum Value { stereo, swap, leftOnly, rightOnly, mono };

    constexpr ChannelMode(Value value = stereo) : value_(value) {}

    static constexpr std::array<ChannelMode, 5> allCases() {
        return {stereo, swap, leftOnly, rightOnly, mono};
    }

    constexpr operator Value() const { return value_; }
    // The mode's name for the user ("立体声（原样）" …).
    std::string_view title() const;
    // The FFmpeg "pan" description of the mode, always stereo out; nothing for `stereo`.
    std::optional<std::string_view> panGraph() const;

    // "kelmoch": the label of the channel graph in the engine's chain.
    static constexpr std::string_view label = "kelmoch";

    // The first segment of the engine's "af" value: the equalizer's filter text (nothing while it
    // is off), followed by "@kelmoch:lavfi=[<pan graph>]:o=[threads=1]" when the mode is not
    // `stereo` (after a comma when there is an equalizer text).
    static std::string audioFilter(const EQState& eq, ChannelMode channel,
                                   MPVEqualizerGraph::Form form = MPVEqualizerGraph::Form::singleGraph);

private:
    Value value_;
};

// The text value: "stereo", "swap", "leftOnly", "rightOnly" or "mono".
std::string_view toString(ChannelMode mode);
// The case for its text value, matched exactly; nothing for any other text.
template <> std::optional<ChannelMode> fromString<ChannelMode>(std::string_view text);

template <typename BasicJson> void to_json(BasicJson& json, ChannelMode mode) {
    json = std::string(toString(mode));
}

template <typename BasicJson> void from_json(const BasicJson& json, ChannelMode& mode) {
    std::optional<ChannelMode> parsed;
    if (json.is_string()) {
        parsed = fromString<ChannelMode>(json.template get_ref<const typename BasicJson::string_t&>());
    }
    if (!parsed) {
        throw BasicJson::other_error::create(501, "unknown channel mode", &json);
    }
    mode = *parsed;
}

} // namespace quarl
