// Tests of AutoEqCurve.
#include "PlayerCore/Audio/AutoEq.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace quarl;
using AutoEq::Curve;
using P = EQPreset::Point;

namespace {

// Builds a curve text whose pairs are all valid: each frequency is 9% above the last and the gains
// cycle from -2.5 to 1.5. The prefix is 11 characters long, which is why callers use substr(11) to
// get the bare pairs.
std::string graphicEQ(int points, double firstHz = 20) {
    std::string text = "GraphicEQ: ";
    double f = firstHz;
    for (int i = 0; i < points; ++i) {
        text += (i ? "; " : "") + std::to_string(f) + " " + std::to_string(i % 5 - 2.5);
        f *= 1.09;
    }
    return text;
}

} // namespace

TEST(AutoEqCurve, ParseCountsOnlyValidPairs) {
    EXPECT_FALSE(Curve::parse("20 1; 30 2"));
    // Eight valid pairs are the minimum. The cases below use this: seven good pairs plus a
    // doubtful one parse only if the doubtful one counts.
    EXPECT_TRUE(Curve::parse(graphicEQ(8)));
    EXPECT_FALSE(Curve::parse(graphicEQ(7)));
    EXPECT_TRUE(Curve::parse("Header line\nGraphicEQ: " + graphicEQ(8).substr(11)));
    // Frequency 0 or below, a single number and a glued unit do not count.
    const std::string seven = graphicEQ(7).substr(11);
    // If one of the four leading items counted, there would be eight pairs and the text would
    // parse.
    EXPECT_FALSE(Curve::parse("GraphicEQ: 0 1; -5 2; 40; 50Hz 2; " + seven));
    // The pair with 70000 is the eighth: numbers after the first two are ignored, and the invalid
    // "0 1" is skipped without spoiling the rest.
    EXPECT_TRUE(Curve::parse("GraphicEQ: 0 1; 70000 2 9 9; " + seven));
    const auto three = Curve::parse("GraphicEQ: 70000 2 9; " + seven);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->points.back(), (P{70000, 2}));
    // Out of order comes out sorted; equal frequencies keep their text order.
    const auto sorted = Curve::parse("GraphicEQ: 1000 1;500 2;\t1000 3;\n20 -1;40 0;80 0;160 0;320 0.5e1");
    ASSERT_TRUE(sorted);
    // The sort has to be stable: 1000 Hz occurs with gains 1 and 3, and 1 comes first in the text.
    // The exponent form 0.5e1 reads as 5.
    EXPECT_EQ(
        sorted->points,
        (std::vector<P>{{20, -1}, {40, 0}, {80, 0}, {160, 0}, {320, 5}, {500, 2}, {1000, 1}, {1000, 3}}));
}

TEST(AutoEqCurve, AbsurdNumbersRejectTheCurve) {
    // Eight good pairs are enough on their own, so a failure below means that the bad pair rejects
    // the whole curve instead of being skipped.
    const std::string eight = graphicEQ(8).substr(11);
    for (const char* bad : {"25000 1e999", "25000 nan", "25000 -inf", "inf 3", "25000 30.5", "25000 -45",
                            "1e400 1", "25000 1e-400"}) {
        EXPECT_FALSE(Curve::parse("GraphicEQ: " + eight + "; " + bad)) << bad;
    }
    // The gain limits are inclusive: -30 and +30 pass, while 30.5 above does not.
    EXPECT_TRUE(Curve::parse("GraphicEQ: " + eight + "; 25000 -30"));
    EXPECT_TRUE(Curve::parse("GraphicEQ: " + eight + "; 25000 +30.0"));
}

TEST(AutoEqCurve, GainAndMaxGain) {
    const Curve curve({{100, -2}, {1000, 4}, {10000, 1}});
    EXPECT_EQ(curve.gain(50), -2);
    EXPECT_EQ(curve.gain(100), -2);
    EXPECT_EQ(curve.gain(1000), 4);
    EXPECT_EQ(curve.gain(20000), 1);
    // The geometric mean, about 316 Hz, lies midway between -2 and 4 dB, which gives 1.
    // Interpolating linearly in Hz would give about -0.56.
    EXPECT_NEAR(curve.gain(std::sqrt(100.0 * 1000.0)), 1, 1e-12); // halfway in log frequency
    EXPECT_EQ(curve.maxGain(), 4);
    // The maximum is not raised to 0 when all gains are negative; only a curve without points
    // gives 0.
    EXPECT_EQ(Curve({{100, -2}, {200, -1}}).maxGain(), -1);
    EXPECT_EQ(Curve().gain(440), 0);
    EXPECT_EQ(Curve().maxGain(), 0);
}

TEST(AutoEqCurve, NumberText) {
    // At most two decimals, without trailing zeros. A value that rounds to zero also loses its
    // sign, so -0.004 gives "0" and not "-0".
    const std::vector<std::pair<double, std::string>> cases = {
        {20.0, "20"},  {-3.5, "-3.5"}, {1000, "1000"}, {-0.004, "0"}, {-0.0, "0"},       {19.99, "19.99"},
        {0.10, "0.1"}, {-0.001, "0"},  {2.999, "3"},   {0.5, "0.5"},  {100.05, "100.05"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(AutoEq::numberText(value), text) << value;
    }
}

TEST(AutoEqCurve, CorrectionFilterText) {
    const Curve curve({{20, 2}, {1000, -3.5}, {10000, 6.25}});
    // The volume stage lowers the signal by the curve's largest gain, 6.25 dB, so that the
    // strongest boost ends at 0 dB. Strength scales the gains first, so the cut shrinks along with
    // them.
    EXPECT_EQ(AutoEq::filter(curve, 1),
              "@kelmoautoeq:lavfi=[volume=-6.25dB:precision=float,firequalizer=gain_entry='entry(20,2);"
              "entry(1000,-3.5);entry(10000,6.25)':gain='cubic_interpolate(f)']:o=[threads=1]");
    // "%.2f" of the exact 3.125 gives 3.12.
    EXPECT_EQ(AutoEq::filter(curve, 0.5),
              "@kelmoautoeq:lavfi=[volume=-3.12dB:precision=float,firequalizer=gain_entry='entry(20,1);"
              "entry(1000,-1.75);entry(10000,3.12)':gain='cubic_interpolate(f)']:o=[threads=1]");
    EXPECT_EQ(AutoEq::filter(curve, 1.5), AutoEq::filter(curve, 1));
    const std::string zero = AutoEq::filter(curve, 0);
    // NaN counts as strength 0, while 1.5 above is limited to 1.
    EXPECT_EQ(zero, AutoEq::filter(curve, std::nan("")));
    EXPECT_NE(zero.find("volume=0dB"), std::string::npos);
    EXPECT_NE(zero.find("entry(20,0);entry(1000,0);entry(10000,0)"), std::string::npos);
    EXPECT_NE(AutoEq::filter(Curve({{20, -2}, {100, 0}}), 1).find("volume=0dB"), std::string::npos);
    EXPECT_EQ(AutoEq::filter(Curve(), 1), "@kelmoautoeq:lavfi=[volume=0dB:precision=float,firequalizer=gain_"
                                          "entry='':gain='cubic_interpolate(f)']:o=[threads=1]");
}

TEST(AutoEqCurve, LongCurvesAreResampledToEightyPoints) {
    auto count = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("entry("); at != std::string::npos; at = text.find("entry(", at + 1)) {
            ++n;
        }
        return n;
    };
    std::vector<P> points;
    // 81 points, one more than are passed through unchanged, running from 5 Hz to about 10242 Hz.
    for (int i = 0; i < 81; ++i) {
        points.push_back({5 * std::pow(1.1, i), i % 3 - 1.0});
    }
    const Curve long81(points);
    const std::string text = AutoEq::filter(long81, 1);
    EXPECT_EQ(count(text), 80u);
    EXPECT_NE(text.find("gain_entry='entry(10,"), std::string::npos); // max(5 Hz, 10 Hz)
    // The closing quote in the search text pins this to the last entry: resampling must still end
    // exactly on the curve's last point.
    EXPECT_NE(text.find("entry(" + AutoEq::numberText(points.back().hz) + "," +
                        AutoEq::numberText(points.back().db) + ")'"),
              std::string::npos);
    // With exactly 80 points nothing is resampled, so the first entry stays at 5 Hz instead of
    // being raised to 10.
    points.pop_back();
    const std::string text80 = AutoEq::filter(Curve(points), 1);
    EXPECT_EQ(count(text80), 80u);
    EXPECT_NE(text80.find("gain_entry='entry(5,-1);entry(5.5,0);"), std::string::npos);
}

TEST(AutoEqCurve, JsonAcceptsOnlyUsablePoints) {
    const Curve curve({{500, 1}, {20, -2}});
    const nlohmann::json json = curve;
    // The JSON library sorts object keys, hence "db" before "hz".
    EXPECT_EQ(json.dump(), R"({"points":[{"db":1.0,"hz":500.0},{"db":-2.0,"hz":20.0}]})");
    EXPECT_EQ(json.get<Curve>(), curve); // kept as stored, unsorted
    // The minimum of eight pairs applies to parsed text only; stored curves may have two points or
    // none.
    EXPECT_EQ(nlohmann::json::parse(R"({"points":[]})").get<Curve>(), Curve());
    for (const char* bad : {R"({"points":[{"hz":0,"db":1}]})", R"({"points":[{"hz":100,"db":31}]})",
                            R"({"points":[{"hz":-5,"db":1}]})", R"({"points":[{"hz":100}]})", R"({})",
                            R"({"points":[{"hz":100,"db":null}]})"}) {
        // Both ways of reading must agree: fromJson reports failure through its result, get
        // through an exception.
        EXPECT_FALSE(Curve::fromJson(nlohmann::json::parse(bad))) << bad;
        EXPECT_THROW(nlohmann::json::parse(bad).get<Curve>(), nlohmann::json::exception) << bad;
    }
}
