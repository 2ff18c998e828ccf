// MPVEqualizerGraph: the equalizer as libmpv audio filter text.
#include "PlayerCore/Audio/MPVEqualizerGraph.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <cmath>

namespace quarl::MPVEqualizerGraph {

namespace {

// Turns an EQState into filter chain text and builds the arguments of the live commands that
// adjust those filters later. stagesString() writes the preamp and then one filter per band, and
// filterString() gives that text only for an enabled state. Commands must name the same labels and
// instances as the text, so both take them from the same helpers, except "volume@pre", which is
// spelled out in both places.
std::string instanceName(int band) {
    return "equalizer@b" + numtext::integer(band);
}

// The options of one band's peaking filter, shared by both forms.
std::string bandOptions(const EQState& state, size_t band) {
    const double frequency = state.frequencies()[band];
    // Missing gains count as 0 dB: 12 gains in a 16 band layout leave the last four bands flat.
    const double gain = band < state.gains.size() ? state.gains[band] : 0.0;
    // The gain is written even when disabled, so raising the mix alone brings the band in.
    return "f=" + fmt(frequency) + ":t=o:w=" + fmt(state.bandCount.bandwidthOctaves()) + ":g=" + fmt(gain) +
           ":m=" + (state.enabled ? "1" : "0") + ":r=f64";
}

std::string preampOptions(const EQState& state) {
    // The preamp is given no mix option, so a disabled state silences its effect with 0 dB.
    return "volume=" + fmt(state.enabled ? state.preamp : 0.0) + "dB:precision=float";
}

} // namespace

std::string preampLabel() {
    return std::string(label) + "-pre";
}

std::string bandLabel(int band) {
    return std::string(label) + "-b" + numtext::integer(band);
}

std::string lavfi(const std::string& stageLabel, const std::string& graph) {
    return "@" + stageLabel + ":lavfi=[" + graph + "]:" + std::string(singleThreadOption);
}

std::string stagesString(const EQState& state, Form form) {
    const size_t bands = state.frequencies().size();
    if (form == Form::singleGraph) {
        std::string graph = "volume@pre=" + preampOptions(state);
        for (size_t i = 0; i < bands; ++i) {
            graph += "," + instanceName(static_cast<int>(i)) + "=" + bandOptions(state, i);
        }
        return lavfi(std::string(label), graph);
    }
    // Here the commas separate whole lavfi entries, each with its own label, not filters inside
    // one graph.
    std::string text = lavfi(preampLabel(), preampOptions(state));
    for (size_t i = 0; i < bands; ++i) {
        text += "," + lavfi(bandLabel(static_cast<int>(i)), "equalizer=" + bandOptions(state, i));
    }
    return text;
}

std::string filterString(const EQState& state, Form form) {
    return state.enabled ? stagesString(state, form) : std::string();
}

std::vector<std::string> gainArguments(int band, double db, Form form) {
    if (form == Form::singleGraph) {
        return {std::string(label), "gain", fmt(db), instanceName(band)};
    }
    return {bandLabel(band), "gain", fmt(db)};
}

std::vector<std::string> mixArguments(int band, double mix, Form form) {
    if (form == Form::singleGraph) {
        return {std::string(label), "mix", fmt(mix), instanceName(band)};
    }
    return {bandLabel(band), "mix", fmt(mix)};
}

std::vector<std::string> preampArguments(double db, Form form) {
    if (form == Form::singleGraph) {
        return {std::string(label), "volume", fmt(db) + "dB", "volume@pre"};
    }
    return {preampLabel(), "volume", fmt(db) + "dB"};
}

std::string fmt(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    const double x = roundHalfAway(value * 1000) / 1000;
    // A finite input can still overflow in the scaling, as 1e306 times 1000 does, hence the second
    // test.
    if (!std::isfinite(x)) {
        return "0";
    }
    // Without this branch 6 would be printed as "6.000" and stripped to "6.".
    if (x == std::round(x)) {
        return numtext::fixed(x, 0);
    }
    std::string text = numtext::fixed(x, 3);
    // 1.25 goes from "1.250" to "1.25"; a nonzero decimal stops the loop before the point.
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    return text;
}

} // namespace quarl::MPVEqualizerGraph
