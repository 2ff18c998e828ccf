#pragma once

#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"

#include <nlohmann/json.hpp>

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

    // The case for its text value ("stereo", "swap", "leftOnly", "rightOnly", "mono"), matched
    // exactly; nothing for any other text.
    static std::optional<ChannelMode> fromRawValue(std::string_view text);
    static constexpr std::array<ChannelMode, 5> allCases() {
        return {stereo, swap, leftOnly, rightOnly, mono};
    }

    constexpr operator Value() const { return value_; }
    std::string_view rawValue() const;
    // The mode's name for the user ("立体声（原样）" …).
    std::string_view title() const;
    // The FFmpeg "pan" description of the mode, always stereo out; nothing for `stereo`.
    std::optional<std::string_view> panGraph() const;

    // "kelmoch": the label of the channel graph in the engine's chain.
    static constexpr std::string_view label = "kelmoch";

    // The first segment of the engine's "af" value: the equalizer's filter text, followed by
    // ",@kelmoch:lavfi=[<pan graph>]" when the mode is not `stereo`.
    static std::string audioFilter(const EQState& eq, ChannelMode channel,
                                   MPVEqualizerGraph::Form form = MPVEqualizerGraph::Form::singleGraph);

private:
    Value value_;
};

template <typename BasicJson> void to_json(BasicJson& json, ChannelMode mode) {
    json = std::string(mode.rawValue());
}

template <typename BasicJson> void from_json(const BasicJson& json, ChannelMode& mode) {
    std::optional<ChannelMode> parsed;
    if (json.is_string()) {
        parsed = ChannelMode::fromRawValue(json.template get_ref<const typename BasicJson::string_t&>());
    }
    if (!parsed) {
        throw BasicJson::other_error::create(501, "unknown channel mode", &json);
    }
    mode = *parsed;
}

} // namespace quarl
