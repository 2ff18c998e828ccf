// ChannelMode: the table of the five modes (text value, title, pan graph) and the engine filter text.
#include "PlayerCore/Audio/ChannelMode.h"

namespace quarl {

namespace {

struct Row {
    std::string_view raw;
    std::string_view title;
    std::string_view pan; // empty: no channel graph
};

// The rows must stay in the order of `ChannelMode::Value`, because the enumerator is used directly
// as the index. In a pan text the left side of "=" is the output channel, so "c0=c1" feeds the
// left output from the right input. Mono takes half of each side, so two full-scale inputs sum to
// full scale and no more.
constexpr std::array<Row, 5> rows = {{
    {"stereo", "立体声（原样）", ""},
    {"swap", "左右互换", "pan=stereo|c0=c1|c1=c0"},
    {"leftOnly", "仅左声道", "pan=stereo|c0=c0|c1=c0"},
    {"rightOnly", "仅右声道", "pan=stereo|c0=c1|c1=c1"},
    {"mono", "单声道混合", "pan=stereo|c0=0.5*c0+0.5*c1|c1=0.5*c0+0.5*c1"},
}};

} // namespace

template <> std::optional<ChannelMode> fromString<ChannelMode>(std::string_view text) {
    // Searching through `toString` keeps the spellings in the table alone.
    for (const ChannelMode mode : ChannelMode::allCases()) {
        if (toString(mode) == text) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string_view toString(ChannelMode mode) {
    return rows[static_cast<ChannelMode::Value>(mode)].raw;
}

std::string_view ChannelMode::title() const {
    return rows[value_].title;
}

std::optional<std::string_view> ChannelMode::panGraph() const {
    if (rows[value_].pan.empty()) {
        return std::nullopt;
    }
    return rows[value_].pan;
}

std::string ChannelMode::audioFilter(const EQState& eq, ChannelMode channel, MPVEqualizerGraph::Form form) {
    std::string text = MPVEqualizerGraph::filterString(eq, form);
    if (const auto pan = channel.panGraph()) {
        // The comma separates two filters, so it is added only when an equalizer text stands
        // before it.
        if (!text.empty()) {
            text += ",";
        }
        text += MPVEqualizerGraph::lavfi(std::string(label), std::string(*pan));
    }
    return text;
}

} // namespace quarl
