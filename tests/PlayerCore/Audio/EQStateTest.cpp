// Tests of EQState.
#include "PlayerCore/Audio/EQState.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using namespace quarl;

// Follows the equalizer's settings through their changes: the starting values, a switch of band
// layout, applying a preset, editing one band, resetting, and the trip through JSON. The band
// count, gains, preamp and preset id live together in one value, and each operation is checked for
// what it leaves alone as well as for what it changes. Edits are clamped or ignored when out of
// range, while constructed and decoded gains are kept as given.
TEST(EQState, StartingState) {
    const EQState state;
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.bandCount, EQBandCount::sixteen);
    EXPECT_EQ(state.gains, std::vector<double>(16, 0.0));
    EXPECT_EQ(state.preamp, 0);
    EXPECT_EQ(state.presetID, "flat");
    EXPECT_EQ(state, EQState(false, EQBandCount::sixteen, std::nullopt, 0, "flat"));
    EXPECT_EQ(EQState(true, EQBandCount::thirtyTwo, std::nullopt, 0).gains, std::vector<double>(32, 0.0));
    // An explicit gain list is stored as it is, even with 2 entries for 32 bands, so the length of
    // gains need not match bandCount.
    EXPECT_EQ(EQState(true, EQBandCount::thirtyTwo, std::vector<double>{1, 2}, 0).gains,
              (std::vector<double>{1, 2}));
    EXPECT_EQ(EQState().frequencies(), EQBandCount(EQBandCount::sixteen).frequencies());
}

TEST(EQState, SwitchingLayoutResamplesThroughTheCurve) {
    EQState state(true, EQBandCount::sixteen, std::nullopt, -2, "mine");
    state.gains[5] = 6; // 200 Hz
    state.switchBandCount(EQBandCount::thirtyTwo);
    EXPECT_EQ(state.bandCount, EQBandCount::thirtyTwo);
    ASSERT_EQ(state.gains.size(), 32u);
    const auto& f = state.frequencies();
    for (size_t i = 0; i < 32; ++i) {
        // The old bands act as curve points, with 6 dB at 200 Hz and 0 at its neighbours, 126.2
        // and 317.0 Hz. Only the four new centres between those two are lifted. None falls on 200
        // Hz, so the highest result is 5.6, not 6.
        double expected = 0;
        // Centres of the 32-band layout lie about 25% apart, so a tolerance of 0.1 Hz picks out a
        // single band.
        if (std::abs(f[i] - 148.6) < 0.1) {
            expected = 1.7;
        } else if (std::abs(f[i] - 185.7) < 0.1) {
            expected = 5.6;
        } else if (std::abs(f[i] - 232.0) < 0.1) {
            expected = 4.5;
        } else if (std::abs(f[i] - 289.9) < 0.1) {
            expected = 0.6;
        }
        EXPECT_DOUBLE_EQ(state.gains[i], expected) << f[i];
    }
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.preamp, -2);
    EXPECT_EQ(state.presetID, "mine");

    const EQState before = state;
    // Choosing the layout already in use must change nothing.
    state.switchBandCount(EQBandCount::thirtyTwo);
    EXPECT_EQ(state, before);
}

TEST(EQState, ApplyResetAndSetGain) {
    EQState state(true, EQBandCount::sixteen, std::nullopt, -4, std::nullopt);
    state.apply(EQPreset::builtIns()[4]);
    EXPECT_EQ(state.presetID, "bass");
    EXPECT_EQ(state.gains[0], 6.0);
    // Applying a preset replaces gains and preset id but not the preamp; suggestedPreamp() only
    // proposes a value.
    EXPECT_EQ(state.preamp, -4);
    EXPECT_EQ(state.suggestedPreamp(), -6.4); // the 31.7 Hz band is the loudest

    // The gain comes first, then the band index. 20 is clamped to 12, and the preset id is cleared
    // because the gains no longer match the preset.
    state.setGain(20, 3);
    EXPECT_EQ(state.gains[3], 12);
    EXPECT_FALSE(state.presetID);
    state.setGain(-30, 0);
    EXPECT_EQ(state.gains[0], -12);

    state.apply(EQPreset::flat());
    const EQState before = state;
    state.setGain(5, 16);
    state.setGain(5, -1);
    // Non-finite gains are ignored rather than clamped, as are indexes outside 0 to 15. Such calls
    // must also keep the preset id.
    state.setGain(std::numeric_limits<double>::quiet_NaN(), 2);
    state.setGain(std::numeric_limits<double>::infinity(), 2);
    EXPECT_EQ(state, before);
    EXPECT_EQ(state.presetID, "flat");

    state.setGain(3, 1);
    state.reset();
    EXPECT_EQ(state.gains, std::vector<double>(16, 0.0));
    EXPECT_EQ(state.preamp, 0);
    EXPECT_EQ(state.presetID, "flat");
    // A reset clears the sound settings but does not switch the equalizer off.
    EXPECT_TRUE(state.enabled);
}

TEST(EQState, SuggestedPreamp) {
    // The suggestion is the negated highest gain, and 0 when no band is boosted: the highest here
    // is -1. An empty list also gives 0.
    EXPECT_EQ(EQState(true, EQBandCount::sixteen, std::vector<double>{-3, -1}, 0).suggestedPreamp(), 0);
    EXPECT_EQ(EQState(true, EQBandCount::sixteen, std::vector<double>{}, 0).suggestedPreamp(), 0);
    EXPECT_EQ(EQState(true, EQBandCount::sixteen, std::vector<double>{-3, 2.5, 1}, 0).suggestedPreamp(),
              -2.5);
}

TEST(EQState, JsonForm) {
    EQState state(true, EQBandCount::sixteen, std::nullopt, -1.5, std::nullopt);
    state.gains[2] = 3.25;
    const nlohmann::json json = state;
    // Without a preset the key is left out rather than written as null.
    EXPECT_FALSE(json.contains("presetID"));
    EXPECT_EQ(json["bandCount"], 16);
    EXPECT_EQ(json["enabled"], true);
    EXPECT_EQ(json.get<EQState>(), state);

    const nlohmann::json withPreset = EQState();
    // Keys appear in alphabetical order because nlohmann::json sorts object keys by default, and
    // gains are written as floats.
    EXPECT_EQ(
        withPreset.dump(),
        R"({"bandCount":16,"enabled":false,"gains":[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0],"preamp":0.0,"presetID":"flat"})");
    EXPECT_EQ(withPreset.get<EQState>(), EQState());

    // Nothing is clamped or checked against the band count when reading.
    const auto loose = EQState::fromJson(
        nlohmann::json::parse(R"({"enabled":true,"bandCount":32,"gains":[40,-1],"preamp":9})"));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->gains, (std::vector<double>{40, -1}));
    EXPECT_EQ(loose->preamp, 9);
    EXPECT_FALSE(loose->presetID);

    // In turn: enabled is missing, 20 is not a layout, a gain is text, the preamp is text, enabled
    // is a number, and the preset id is a number. An absent preset id is fine, but one of the
    // wrong type is refused.
    for (const char* bad : {
             R"({"bandCount":16,"gains":[],"preamp":0})",
             R"({"enabled":true,"bandCount":20,"gains":[],"preamp":0})",
             R"({"enabled":true,"bandCount":16,"gains":["1"],"preamp":0})",
             R"({"enabled":true,"bandCount":16,"gains":[],"preamp":"0"})",
             R"({"enabled":1,"bandCount":16,"gains":[],"preamp":0})",
             R"({"enabled":true,"bandCount":16,"gains":[],"preamp":0,"presetID":3})",
         }) {
        EXPECT_FALSE(EQState::fromJson(nlohmann::json::parse(bad))) << bad;
        EXPECT_THROW(nlohmann::json::parse(bad).get<EQState>(), nlohmann::json::exception) << bad;
    }
}
