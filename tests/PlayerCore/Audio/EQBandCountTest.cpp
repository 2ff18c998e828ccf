// Tests of EQBandCount.
#include "PlayerCore/Audio/EQBandCount.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace quarl;

// Checks the two equalizer layouts, 16 and 32 bands: which integers name them, where their band
// centres lie, how wide each band is, how centres are captioned, and how the count is stored in
// JSON. Centres are spaced evenly on a logarithmic scale from 20 Hz to 20 kHz, and the captions
// are made from those computed centres rather than stored separately.
TEST(EQBandCount, RawValuesAndCases) {
    EXPECT_EQ(EQBandCount::fromRawValue(16), EQBandCount::sixteen);
    EXPECT_EQ(EQBandCount::fromRawValue(32), EQBandCount::thirtyTwo);
    for (int raw : {0, 15, 17, 31, 64, -16}) {
        EXPECT_FALSE(EQBandCount::fromRawValue(raw)) << raw;
    }
    const auto all = EQBandCount::allCases();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], EQBandCount::sixteen);
    EXPECT_EQ(all[1], EQBandCount::thirtyTwo);
}

TEST(EQBandCount, CentresRunFrom20HzToExactly20kHz) {
    // Neighbouring centres share one ratio, 1000^(1/15) for 16 bands. Band 5 is therefore 20 *
    // 1000^(5/15) = 200 and band 10 is 2000.
    const std::vector<double> expected = {20,       31.698,   50.238,    79.621,   126.191, 200,
                                          316.979,  502.377,  796.214,   1261.915, 2000,    3169.786,
                                          5023.773, 7962.143, 12619.147, 20000};
    const auto& f16 = EQBandCount(EQBandCount::sixteen).frequencies();
    ASSERT_EQ(f16.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(f16[i], expected[i], 0.0005) << i;
    }
    EXPECT_EQ(f16.front(), 20.0);
    // The last centre must be exactly 20000, with no tolerance, although the inner ones are
    // allowed a small rounding error.
    EXPECT_EQ(f16.back(), 20000.0);
    const auto& f32 = EQBandCount(EQBandCount::thirtyTwo).frequencies();
    ASSERT_EQ(f32.size(), 32u);
    EXPECT_EQ(f32.back(), 20000.0);
    // The bandwidth is the distance between neighbouring centres in octaves: log2(1000) / 15 =
    // 0.664 here, and log2(1000) / 31 = 0.321 for 32 bands.
    EXPECT_DOUBLE_EQ(EQBandCount(EQBandCount::sixteen).bandwidthOctaves(), 0.6643856189774725);
    EXPECT_DOUBLE_EQ(EQBandCount(EQBandCount::thirtyTwo).bandwidthOctaves(), 0.32147691240845444);
}

TEST(EQBandCount, CaptionsOfBothLayouts) {
    // Captions are rounded for reading: 126.191 becomes "125" and 316.979 becomes "315", multiples
    // of 5, while 12619.147 becomes "13k" with no decimal.
    const std::vector<std::string> captions16 = {"20",  "32",   "50", "80",   "125", "200", "315", "500",
                                                 "795", "1.3k", "2k", "3.2k", "5k",  "8k",  "13k", "20k"};
    const std::vector<std::string> captions32 = {
        "20",   "25",   "31",   "39",   "49",   "61",   "76",  "95",   "120",  "150",  "185",
        "230",  "290",  "360",  "455",  "565",  "705",  "885", "1.1k", "1.4k", "1.7k", "2.2k",
        "2.7k", "3.4k", "4.2k", "5.3k", "6.6k", "8.2k", "10k", "13k",  "16k",  "20k"};
    for (const auto& [count, captions] : {std::pair{EQBandCount(EQBandCount::sixteen), captions16},
                                          std::pair{EQBandCount(EQBandCount::thirtyTwo), captions32}}) {
        std::vector<std::string> labels;
        for (double f : count.frequencies()) {
            labels.push_back(EQBandCount::label(f));
        }
        EXPECT_EQ(labels, captions);
    }
}

TEST(EQBandCount, CaptionEdges) {
    // The unit is chosen before rounding: 999.6 is below 1000, so it rounds to the nearest 5 and
    // stays "1000" without a k.
    EXPECT_EQ(EQBandCount::label(999.6), "1000");
    EXPECT_EQ(EQBandCount::label(1000), "1k");
    EXPECT_EQ(EQBandCount::label(10000), "10k");
    EXPECT_EQ(EQBandCount::label(9990), "10k");  // 9.99 formats as "10.0k", then ".0k" becomes "k"
    EXPECT_EQ(EQBandCount::label(1050), "1.1k"); // halves away from zero
    EXPECT_EQ(EQBandCount::label(99.5), "100");
    // 102.5 / 5 = 20.5 rounds up to 21, giving 105; below 100 the step is 1, so 99.5 gives 100.
    EXPECT_EQ(EQBandCount::label(102.5), "105");
}

TEST(EQBandCount, JsonIsTheRawInteger) {
    EXPECT_EQ(nlohmann::json(EQBandCount(EQBandCount::thirtyTwo)).dump(), "32");
    EXPECT_EQ(nlohmann::json::parse("16").get<EQBandCount>(), EQBandCount::sixteen);
    // A float is accepted when it holds a whole number, so 32.0 reads as 32 while 16.5 below is
    // refused.
    EXPECT_EQ(nlohmann::json::parse("32.0").get<EQBandCount>(), EQBandCount::thirtyTwo);
    for (const char* bad : {"0", "24", "16.5", "\"16\"", "null", "true"}) {
        EXPECT_THROW(nlohmann::json::parse(bad).get<EQBandCount>(), nlohmann::json::exception) << bad;
    }
}
