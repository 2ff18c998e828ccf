// Tests of SpeedPitch.
#include "PlayerCore/Audio/SpeedPitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quarl;

// Checks the pitch shift filter, its display texts and the limits on playback speed. Semitones and
// cents add up to one pitch ratio; the filter changes the sample rate by it and then corrects the
// tempo so that only the pitch moves.
TEST(SpeedPitch, FilterTexts) {
    struct Case {
        int semitones;
        int cents;
        const char* rate;
        const char* tempo;
    };
    // For 2 semitones, 48000 * 2^(2/12) = 53878.17 is rounded to 53878. The tempo comes from that
    // rounded rate, 48000 / 53878 = 0.89090167, so the two cancel out.
    const Case cases[] = {
        {2, 0, "53878", "0.89090167"},   {12, 0, "96000", "0.50000000"}, {-12, 0, "24000", "2.00000000"},
        {1, -50, "49407", "0.97152225"}, {0, 50, "49407", "0.97152225"}, {0, -1, "47972", "1.00058367"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpeedPitch::filter(c.semitones, c.cents),
                  std::string("@kelmopitch:lavfi=[aresample=48000,asetrate=") + c.rate + ",asetpts=PTS*" + c.rate +
                      "/48000,aresample=48000,atempo=" + c.tempo + "]:o=[threads=1]")
            << c.semitones << " " << c.cents;
    }
    // No shift means no filter at all.
    EXPECT_FALSE(SpeedPitch::filter(0, 0));
    // Only the sum counts: 100 - 50 cents equals 0 + 50.
    EXPECT_EQ(SpeedPitch::filter(1, -50), SpeedPitch::filter(0, 50));
    EXPECT_DOUBLE_EQ(SpeedPitch::ratio(12, 0), 2.0);
    EXPECT_DOUBLE_EQ(SpeedPitch::ratio(0, -1200), 0.5);
}

TEST(SpeedPitch, Texts) {
    EXPECT_EQ(SpeedPitch::pitchText(2, 0), "+2 半音");
    EXPECT_EQ(SpeedPitch::pitchText(0, -20), "-20 音分");
    EXPECT_EQ(SpeedPitch::pitchText(-1, 30), "-1 半音 +30 音分");
    EXPECT_EQ(SpeedPitch::pitchText(0, 0), "原调");
    EXPECT_EQ(SpeedPitch::speedText(0.5), "50%");
    EXPECT_EQ(SpeedPitch::speedText(1.25), "125%");
    // 25.5% rounds up to 26%.
    EXPECT_EQ(SpeedPitch::speedText(0.255), "26%");
}

TEST(SpeedPitch, ClampSpeed) {
    EXPECT_EQ(SpeedPitch::clampSpeed(0.1), 0.25);
    EXPECT_EQ(SpeedPitch::clampSpeed(1.234), 1.23);
    // Speeds are rounded to hundredths. The double nearest 2.675 lies slightly below it, yet 2.675
    // * 100 gives 267.5, which rounds to 268.
    EXPECT_EQ(SpeedPitch::clampSpeed(2.675), 2.68);
    EXPECT_EQ(SpeedPitch::clampSpeed(9), 4.0);
    EXPECT_EQ(SpeedPitch::clampSpeed(std::numeric_limits<double>::infinity()), 4.0);
    EXPECT_EQ(SpeedPitch::clampSpeed(-std::numeric_limits<double>::infinity()), 0.25);
    // NaN cannot be clamped by comparison, so it falls back to normal speed, while the infinities
    // go to the nearer limit.
    EXPECT_EQ(SpeedPitch::clampSpeed(std::numeric_limits<double>::quiet_NaN()), 1.0);
    EXPECT_TRUE(SpeedPitch::semitoneRange.contains(-12));
    EXPECT_FALSE(SpeedPitch::centsRange.contains(51));
}
