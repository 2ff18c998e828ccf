// Tests of SpeedPitchCard: typed speeds and pitches, the slider scale and the chip's text.
#include "PlayerCore/ViewMath/Cards/SpeedPitchCard.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

// Checks the path from typed text or slider position to a speed factor or pitch, and from there to
// the chip's text. Parsing only decides whether the text is a finite number; range limits and
// rounding belong to later steps such as the pitch commit. Slider position and speed are converted
// by a pair of inverse linear mappings.
TEST(SpeedPitchCard, ParseSpeedReadsPercentTexts) {
    struct Case {
        const char* text;
        std::optional<double> factor;
    };
    // Percent signs are dropped wherever they stand, and outer whitespace is ignored, but a space
    // between digits refuses the text. The number is then divided by 100, so 101.4 gives 1.014.
    // Values such as -20 and 300 pass because the parser sets no range.
    const Case cases[] = {
        {"150 %", 1.5},
        {"150%", 1.5},
        {" 150 % ", 1.5},
        {"\t101\t", 1.01},
        {"300", 3.0},
        {"1e2", 1.0},
        {"%1%0%0%", 1.0},
        {"-20", -0.2},
        {"101.4", 1.014},
        // Refused: no number, a number with something around it, non-finite numbers.
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"%", std::nullopt},
        {"1 50", std::nullopt},
        {"150x", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = SpeedPitchCard::parseSpeed(c.text);
        ASSERT_EQ(got.has_value(), c.factor.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.factor) << c.text;
        }
    }
}

TEST(SpeedPitchCard, ParsePitchIsStrict) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Unlike speeds, pitches allow no surrounding whitespace. One leading plus is accepted before
    // the number, which is why +-3 reads as -3. Fractions such as 2.5 come back unrounded, since
    // rounding happens on commit.
    const Case cases[] = {
        {"+3", 3},
        {"3", 3},
        {"-2.5", -2.5},
        {"2.5", 2.5},
        {"60", 60},
        {"+-3", -3},
        {"1e1", 10},
        {" +3", std::nullopt}, // a space is no number
        {"+3 ", std::nullopt},
        {"\xE2\x88\x92"
         "3",
         std::nullopt}, // U+2212 is not the minus sign read
        {"", std::nullopt},
        {"+", std::nullopt},
        {"abc", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = SpeedPitchCard::parsePitch(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << c.text;
        }
    }
}

TEST(SpeedPitchCard, PitchCommitRoundsHalfAwayAndClampsBeforeConverting) {
    // Halves round away from zero in both directions, so 2.5 becomes 3 and -2.5 becomes -3.
    EXPECT_EQ(SpeedPitchCard::pitchCommitValue(2.5), 3);
    EXPECT_EQ(SpeedPitchCard::pitchCommitValue(-2.5), -3);
    EXPECT_EQ(SpeedPitchCard::pitchCommitValue(2.49), 2);
    EXPECT_EQ(SpeedPitchCard::pitchCommitValue(60), 60);
    // Far beyond any integer: clamped first, never an undefined conversion.
    EXPECT_EQ(SpeedPitchCard::pitchCommitValue(1e300), 1000);
    EXPECT_EQ(SpeedPitchCard::pitchCommitValue(-1e300), -1000);
    // This lies just above the largest signed 64-bit integer, about 9.22e18, so converting before
    // clamping would overflow.
    EXPECT_EQ(SpeedPitchCard::pitchCommitValue(9.3e18), 1000);
    // NaN has no place in any range, so it needs a result of its own: 0.
    EXPECT_EQ(SpeedPitchCard::pitchCommitValue(std::nan("")), 0);
}

TEST(SpeedPitchCard, SliderMapsFiftyToTwoHundredPercent) {
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderSpeed(0), 0.5);
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderSpeed(1), 2.0);
    // Speed is 0.5 + 1.5 × position, so normal speed sits at one third: 0.5 + 0.5 = 1.0. Positions
    // outside 0 to 1 are clamped first.
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderSpeed(1.0 / 3.0), 1.0);
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderSpeed(0.5), 1.25);
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderSpeed(-3), 0.5);
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderSpeed(7), 2.0);
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderSpeed(1.0 / 150.0), 0.51); // one step of 1 %
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderPosition(1.0), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderPosition(3.0), 1.0);
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderPosition(0.25), 0.0);
    EXPECT_DOUBLE_EQ(SpeedPitchCard::sliderPosition(std::nan("")), 0.0);
    const auto ticks = SpeedPitchCard::sliderTicks();
    // The ticks stand at every 25 % from 50 % to 200 %; for 75 % the position is (0.75 − 0.5) /
    // 1.5 = 1/6.
    const double expected[] = {0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1};
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i], expected[i], 1e-12) << i;
    }
}

TEST(SpeedPitchCard, ChipTextShowsWhatDiffersFromNormal) {
    EXPECT_EQ(SpeedPitchCard::chipText(1.25, 0, 0), "125%");
    EXPECT_EQ(SpeedPitchCard::chipText(1.0, -2, 0), "-2");
    // A cent offset makes the semitone part appear even when it is zero, so the cents never stand
    // alone.
    EXPECT_EQ(SpeedPitchCard::chipText(0.8, 0, 30), "80% +0\u00B7+30\u00A2");
    EXPECT_EQ(SpeedPitchCard::chipText(1.0, 1, -5), "+1\u00B7-5\u00A2");
    EXPECT_EQ(SpeedPitchCard::chipText(1.5, 3, 0), "150% +3");
    EXPECT_EQ(SpeedPitchCard::chipText(1.0, 0, 0), "");
}
