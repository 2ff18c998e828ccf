// Tests of EQPreset.
#include "PlayerCore/Audio/EQPreset.h"
#include "PlayerCore/Foundation/Uuid.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unordered_set>
#include <vector>

using namespace quarl;

namespace {

// Checks equalizer presets as curves of frequency and gain points that are sampled at the band
// centres of either layout. The tests look up built-in curves by id, sample them, and also build
// presets by hand to reach the edges: one point, no points, unsorted points and lists of unequal
// length. The constructor sorts its points, whereas reading JSON keeps the stored order. Identity
// includes the id, so two user presets with the same content still differ.
const EQPreset& builtIn(const std::string& id) {
    for (const auto& preset : EQPreset::builtIns()) {
        if (preset.id == id) {
            // The reference points into the list returned by builtIns(), so callers rely on that
            // list outliving this call.
            return preset;
        }
    }
    throw std::runtime_error("no preset " + id);
}

} // namespace

TEST(EQPreset, TwelveBuiltInsInMenuOrder) {
    // The order matters beyond the menu: other tests pick presets by position, such as index 4 for
    // "bass".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"flat", "平直"},       {"pop", "流行"},        {"rock", "摇滚"},      {"vocal", "人声"},
        {"bass", "低音增强"},   {"treble", "高音增强"}, {"classical", "古典"}, {"jazz", "爵士"},
        {"electronic", "电子"}, {"acoustic", "原声"},   {"night", "夜间柔和"}, {"loudness", "响度补偿"}};
    const auto& presets = EQPreset::builtIns();
    ASSERT_EQ(presets.size(), expected.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].id, expected[i].first);
        EXPECT_EQ(presets[i].name, expected[i].second);
        EXPECT_TRUE(presets[i].isBuiltIn);
        EXPECT_EQ(presets[i].points.front().hz, 20);
        EXPECT_EQ(presets[i].points.back().hz, 20000);
    }
    EXPECT_EQ(EQPreset::flat(), presets.front());
}

TEST(EQPreset, BassOnSixteenBands) {
    // The expected gains are whole tenths of a dB and are compared exactly. The curve starts at
    // 6.0, peaks at 6.4 and has reached 0 by the 796 Hz band.
    EXPECT_EQ(builtIn("bass").gains(EQBandCount::sixteen),
              (std::vector<double>{6.0, 6.4, 6.4, 5.4, 3.8, 2.2, 0.9, 0.2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(EQPreset::flat().gains(EQBandCount::sixteen), std::vector<double>(16, 0.0));
}

TEST(EQPreset, EndBandsEqualEndPoints) {
    for (const auto& preset : EQPreset::builtIns()) {
        for (EQBandCount count : EQBandCount::allCases()) {
            const auto gains = preset.gains(count);
            ASSERT_EQ(gains.size(), static_cast<size_t>(count.rawValue()));
            // The outer bands are centred on 20 Hz and 20 kHz, exactly where the built-in curves
            // have their first and last points, so no interpolation error should appear.
            EXPECT_DOUBLE_EQ(gains.front(), preset.points.front().db) << preset.id;
            EXPECT_DOUBLE_EQ(gains.back(), preset.points.back().db) << preset.id;
        }
    }
    const auto pop = builtIn("pop").gains(EQBandCount::sixteen);
    EXPECT_EQ(pop.front(), -1.0);
    EXPECT_EQ(pop.back(), 2.5);
}

TEST(EQPreset, BassOnThirtyTwoBandsNeverOvershoots) {
    const auto gains = builtIn("bass").gains(EQBandCount::thirtyTwo);
    EXPECT_EQ(gains.front(), 6.0);
    EXPECT_EQ(gains.back(), 0.0);
    const auto peak = std::max_element(gains.begin(), gains.end());
    // The limit sits just above the 6.4 peak of the 16-band version, so denser sampling must not
    // reveal a higher bump between those bands.
    EXPECT_LE(*peak, 6.5);
    // Gains may only rise up to the first maximum and only fall after it; equal neighbours are
    // allowed.
    for (auto it = gains.begin(); it != peak; ++it) {
        EXPECT_LE(*it, *(it + 1));
    }
    for (auto it = peak; it + 1 != gains.end(); ++it) {
        EXPECT_GE(*it, *(it + 1));
    }
}

TEST(EQPreset, GainAtTheEdgesOfTheCurve) {
    // One point gives a constant curve, and no points give 0 dB on each band.
    const EQPreset single("one", "one", {{1000, 3.5}}, false);
    EXPECT_EQ(single.gains(EQBandCount::sixteen), std::vector<double>(16, 3.5));
    const EQPreset none("none", "none", {}, false);
    EXPECT_EQ(none.gains(EQBandCount::thirtyTwo), std::vector<double>(32, 0.0));
    const EQPreset& rock = builtIn("rock");
    // Outside its points the curve holds the end value instead of extrapolating.
    EXPECT_EQ(rock.gain(5), 3);     // below the first point
    EXPECT_EQ(rock.gain(40000), 4); // above the last point
    EXPECT_DOUBLE_EQ(rock.gain(600), -1.5);
}

TEST(EQPreset, ConstructorSortsPointsStably) {
    // Two points share 1000 Hz. They must keep their input order, gain 1 before gain 3, which an
    // unstable sort would not guarantee.
    const EQPreset preset("x", "x", {{1000, 1}, {20, 2}, {1000, 3}, {500, 4}}, false);
    EXPECT_EQ(preset.points, (std::vector<EQPreset::Point>{{20, 2}, {500, 4}, {1000, 1}, {1000, 3}}));
}

TEST(EQPreset, UserPresetsDifferOnlyInId) {
    const std::vector<double> freqs = {20, 200, 2000};
    // There are three frequencies but two gains; pairs are formed up to the shorter list, so 2000
    // Hz is dropped.
    const std::vector<double> gains = {1, -2};
    const EQPreset a = EQPreset::custom("Mine", freqs, gains);
    const EQPreset b = EQPreset::custom("Mine", freqs, gains);
    EXPECT_NE(a.id, b.id);
    // Asserted before the substr(7) calls, which skip the seven characters of "custom-" and would
    // throw on a shorter id.
    ASSERT_EQ(a.id.rfind("custom-", 0), 0u);
    EXPECT_TRUE(isUuidText(a.id.substr(7)));
    // Hex letters in the id must be upper case.
    EXPECT_EQ(a.id.substr(7).find_first_of("abcdef"), std::string::npos);
    EXPECT_EQ(a.points, (std::vector<EQPreset::Point>{{20, 1}, {200, -2}}));
    EXPECT_FALSE(a.isBuiltIn);
    EQPreset sameId = b;
    sameId.id = a.id;
    EXPECT_EQ(sameId, a);
    std::unordered_set<EQPreset> set = {a, b, sameId};
    // sameId equals a, so the set keeps only one of them; this also needs equal presets to hash
    // alike.
    EXPECT_EQ(set.size(), 2u);
}

TEST(EQPreset, JsonRoundTripKeepsStoredOrder) {
    const EQPreset preset = builtIn("jazz");
    const nlohmann::json json = preset;
    EXPECT_EQ(json["points"][0], (nlohmann::json{{"hz", 20.0}, {"db", 2.0}}));
    EXPECT_EQ(json.get<EQPreset>(), preset);

    // The points are stored from high to low and must come back that way, unlike points passed to
    // the constructor.
    const auto stored = nlohmann::json::parse(
        R"({"id":"custom-1","name":"反序","points":[{"hz":900,"db":1},{"hz":100,"db":2}],"isBuiltIn":false})");
    const auto read = stored.get<EQPreset>();
    EXPECT_EQ(read.points, (std::vector<EQPreset::Point>{{900, 1}, {100, 2}}));

    // In turn: isBuiltIn is missing, a point lacks db, id is a number, and the root is an array.
    // fromJson() reports these with an empty result, get() by throwing.
    for (const char* bad : {R"({"id":"a","name":"b","points":[]})",
                            R"({"id":"a","name":"b","points":[{"hz":1}],"isBuiltIn":true})",
                            R"({"id":1,"name":"b","points":[],"isBuiltIn":true})", R"([])"}) {
        EXPECT_FALSE(EQPreset::fromJson(nlohmann::json::parse(bad))) << bad;
        EXPECT_THROW(nlohmann::json::parse(bad).get<EQPreset>(), nlohmann::json::exception) << bad;
    }
}
