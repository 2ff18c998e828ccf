// Tests of MPVEqualizerGraph.
#include "PlayerCore/Audio/MPVEqualizerGraph.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace quarl;
using MPVEqualizerGraph::Form;

namespace {

// Pins down the exact text that turns equalizer settings into mpv audio filters, and the argument
// lists that change a running filter. Two forms are covered: one lavfi graph holding the preamp
// and all bands, or a separately labelled filter for each stage. The labels and instance names
// written into the filter text are the same ones the live commands address, so both sides must
// change together. All numbers pass through one formatter that keeps up to three decimals.
const std::vector<std::string> centres16 = {
    "20",      "31.698",   "50.238", "79.621",   "126.191",  "200",      "316.979",   "502.377",
    "796.214", "1261.915", "2000",   "3169.786", "5023.773", "7962.143", "12619.147", "20000"};

} // namespace

TEST(MPVEqualizerGraph, StartingStateIsOffWithoutStagesAndItsStagesAreSilent) {
    EXPECT_EQ(MPVEqualizerGraph::filterString(EQState()), "");
    EXPECT_EQ(MPVEqualizerGraph::filterString(EQState(), Form::perStage), "");
    std::string expected = "@kelmoeq:lavfi=[volume@pre=volume=0dB:precision=float";
    for (size_t i = 0; i < 16; ++i) {
        // Centre texts are the frequencies at three decimals with trailing zeros dropped, and w is
        // the octave width 0.6643856 written as 0.664. The mix m=0 lets the signal through
        // unfiltered.
        expected += ",equalizer@b" + std::to_string(i) + "=f=" + centres16[i] + ":t=o:w=0.664:g=0:m=0:r=f64";
    }
    expected += "]:o=[threads=1]";
    // stagesString() gives the full graph even when the equalizer is off, where filterString()
    // gives an empty text.
    EXPECT_EQ(MPVEqualizerGraph::stagesString(EQState()), expected);
}

TEST(MPVEqualizerGraph, EnabledStateCarriesPreampAndGains) {
    EQState state(true, EQBandCount::sixteen, std::nullopt, -3.5, std::nullopt);
    state.gains[3] = 2.25;
    const std::string text = MPVEqualizerGraph::filterString(state);
    EXPECT_NE(text.find("[volume@pre=volume=-3.5dB:precision=float,"), std::string::npos);
    EXPECT_NE(text.find(",equalizer@b3=f=79.621:t=o:w=0.664:g=2.25:m=1:r=f64,"), std::string::npos);
    // While enabled, both functions must give the same text.
    EXPECT_EQ(MPVEqualizerGraph::stagesString(state), text);
    // Off: no stages in the chain; its stages have the same structure with a 0 dB preamp and mix 0.
    state.enabled = false;
    EXPECT_EQ(MPVEqualizerGraph::filterString(state), "");
    const std::string off = MPVEqualizerGraph::stagesString(state);
    EXPECT_NE(off.find("[volume@pre=volume=0dB:"), std::string::npos);
    // The band keeps its gain of 2.25 while off; only its mix and the preamp are neutralised.
    EXPECT_NE(off.find("equalizer@b3=f=79.621:t=o:w=0.664:g=2.25:m=0:r=f64"), std::string::npos);
    EXPECT_EQ(off.find(":m=1"), std::string::npos);
}

TEST(MPVEqualizerGraph, ThirtyTwoBandsAndMissingGains) {
    // Only band 0 has a gain, yet all 32 stages must be written.
    const std::string text =
        MPVEqualizerGraph::filterString(EQState(true, EQBandCount::thirtyTwo, std::vector<double>{1.5}, 0));
    size_t stages = 0;
    for (size_t at = text.find("equalizer@b"); at != std::string::npos;
         at = text.find("equalizer@b", at + 1)) {
        ++stages;
        // Compares the nine characters from the first :w= after this stage's name, including the
        // closing colon, so a longer number such as 0.3214 would fail.
        EXPECT_EQ(text.compare(text.find(":w=", at), 9, ":w=0.321:"), 0);
    }
    EXPECT_EQ(stages, 32u);
    EXPECT_NE(text.find("equalizer@b0=f=20:t=o:w=0.321:g=1.5:"), std::string::npos);
    EXPECT_NE(text.find("equalizer@b1=f=24.99"), std::string::npos);
    EXPECT_NE(text.find(":g=0:m=1:r=f64,equalizer@b2="), std::string::npos); // band 1 has no gain: 0
    EXPECT_NE(text.find(",equalizer@b31=f=20000:"), std::string::npos);
}

TEST(MPVEqualizerGraph, PerStageFormHasOneLabelledFilterPerStage) {
    EQState state(true, EQBandCount::sixteen, std::nullopt, -2, std::nullopt);
    state.gains[15] = -4.125;
    const std::string text = MPVEqualizerGraph::filterString(state, Form::perStage);
    // Each graph holds a single filter, so the label alone identifies the stage and no @pre or @b
    // instance names are needed. The result is 17 filters: the preamp and 16 bands.
    std::string expected = "@kelmoeq-pre:lavfi=[volume=-2dB:precision=float]:o=[threads=1]";
    for (size_t i = 0; i < 16; ++i) {
        expected += ",@kelmoeq-b" + std::to_string(i) + ":lavfi=[equalizer=f=" + centres16[i] +
                    ":t=o:w=0.664:g=" + (i == 15 ? "-4.125" : "0") + ":m=1:r=f64]:o=[threads=1]";
    }
    EXPECT_EQ(text, expected);
}

TEST(MPVEqualizerGraph, LiveCommandsOfBothForms) {
    using V = std::vector<std::string>;
    // The order is filter label, command, value, and then the instance inside the shared graph.
    // The per-stage form has no fourth entry because its label already names the stage.
    EXPECT_EQ(MPVEqualizerGraph::gainArguments(3, 2.5),
              (V{"kelmoeq", "gain", "2.5", "equalizer@b3"}));
    EXPECT_EQ(MPVEqualizerGraph::mixArguments(31, 0.25),
              (V{"kelmoeq", "mix", "0.25", "equalizer@b31"}));
    EXPECT_EQ(MPVEqualizerGraph::preampArguments(-6),
              (V{"kelmoeq", "volume", "-6dB", "volume@pre"}));
    EXPECT_EQ(MPVEqualizerGraph::gainArguments(3, 2.5, Form::perStage),
              (V{"kelmoeq-b3", "gain", "2.5"}));
    EXPECT_EQ(MPVEqualizerGraph::mixArguments(0, 1, Form::perStage),
              (V{"kelmoeq-b0", "mix", "1"}));
    // -0.0004 rounds to zero at three decimals, and the sign must go too, so the text is 0dB and
    // not -0dB.
    EXPECT_EQ(MPVEqualizerGraph::preampArguments(-0.0004, Form::perStage),
              (V{"kelmoeq-pre", "volume", "0dB"}));
    EXPECT_EQ(MPVEqualizerGraph::preampArguments(-0.0004)[2], "0dB");
    EXPECT_EQ(MPVEqualizerGraph::gainArguments(0, 0.0005)[2], "0.001");
}

TEST(MPVEqualizerGraph, NumberText) {
    // Halves round away from zero, so 0.0005 gives 0.001 and -0.0005 gives -0.001. Values that are
    // not finite give 0. So does 1e307, which is finite but would pass the range of a double if
    // multiplied by 1000.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {-0.0, "0"},
        {-3, "-3"},
        {20000, "20000"},
        {1.25, "1.25"},
        {-0.5, "-0.5"},
        {31.6978, "31.698"},
        {0.0005, "0.001"},
        {-0.0005, "-0.001"},
        {-0.0004, "0"},
        {2.9999, "3"},
        {12.1004, "12.1"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {1e307, "0"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(MPVEqualizerGraph::fmt(value), text) << value;
    }
}
