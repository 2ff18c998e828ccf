// Tests of the faders' gain law, the band area's places and the value pill's texts.
#include "PlayerCore/ViewMath/Equalizer/EQBandAreaLayout.h"
#include "PlayerCore/ViewMath/Equalizer/EQFaderLaw.h"

#include <gtest/gtest.h>

using namespace quarl;

TEST(EQFaderLaw, BandGainFromThePointersHeight) {
    // A 240-point track: 10 points per dB.
    struct Case {
        double y;
        double gain;
    } cases[] = {
        {120, 0},      // the middle
        {117, 0},      // 0.3 dB above it: inside the dead zone
        {123, 0},      // and below
        {116.4, 0.5},  // 0.36 dB: outside, rounded up to the step
        {0, 12},       // the top
        {-50, 12},     // above the track
        {240, -12},    // the bottom
        {400, -12},    // below it
        {57.5, 6.5},   // 6.25 dB: halves away from zero
        {183, -6.5},   // −6.3 dB
        {181, -6},     // −6.1 dB
        {60, 6},
        {61, 6},       // 5.9 dB: nearest step
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(EQFaderLaw::bandGain(c.y, 240), c.gain) << "y " << c.y;
    }
    EXPECT_EQ(EQFaderLaw::bandGain(10, 0), 0) << "no track, no gain";
    EXPECT_DOUBLE_EQ(EQFaderLaw::bandY(12, 240), 0);
    EXPECT_DOUBLE_EQ(EQFaderLaw::bandY(0, 240), 120);
    EXPECT_DOUBLE_EQ(EQFaderLaw::bandY(-12, 240), 240);
}

TEST(EQFaderLaw, PreampGainHasHalfStepsAndNoDeadZone) {
    // A 180-point track: 10 points per dB, +6 at the top.
    struct Case {
        double y;
        double gain;
    } cases[] = {{60, 0}, {55, 0.5}, {65, -0.5}, {0, 6}, {-20, 6}, {180, -12}, {300, -12}, {30, 3}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(EQFaderLaw::preampGain(c.y, 180), c.gain) << "y " << c.y;
    }
    EXPECT_DOUBLE_EQ(EQFaderLaw::preampY(6, 180), 0);
    EXPECT_DOUBLE_EQ(EQFaderLaw::preampY(-12, 180), 180);
}

TEST(EQFaderLaw, PillTexts) {
    EXPECT_EQ(EQFaderLaw::pillFrequency(1234.5), "1.2 kHz");
    EXPECT_EQ(EQFaderLaw::pillFrequency(12345), "12 kHz");
    EXPECT_EQ(EQFaderLaw::pillFrequency(63), "63 Hz");
    EXPECT_EQ(EQFaderLaw::pillFrequency(10000), "10 kHz");
    EXPECT_EQ(EQFaderLaw::pillFrequency(999.4), "999 Hz");
    EXPECT_EQ(EQFaderLaw::pillText(3, 1234.5), "+3.0 dB · 1.2 kHz");
    EXPECT_EQ(EQFaderLaw::pillText(-0.5, 63), "-0.5 dB · 63 Hz");
}

TEST(EQBandAreaLayout, PlotColumnsCaptionsAndPill) {
    using namespace EQBandAreaLayout;
    const Rect p = plot(1000, 400);
    EXPECT_EQ(p.x, 86);
    EXPECT_EQ(p.y, 32);
    EXPECT_EQ(p.width, 890);
    EXPECT_EQ(p.height, 344);
    const Rect tiny = plot(50, 20);
    EXPECT_EQ(tiny.width, 10);
    EXPECT_EQ(tiny.height, 10);
    EXPECT_DOUBLE_EQ(gainY(p, 12), 32);
    EXPECT_DOUBLE_EQ(gainY(p, 0), 32 + 172);
    EXPECT_DOUBLE_EQ(gainY(p, -12), 32 + 344);
    // Captions: every band of 16, every other of 32 from the first.
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(showsLabel(i % 16, 16));
        EXPECT_EQ(showsLabel(i, 32), i % 2 == 0) << i;
    }
    EXPECT_EQ(colourPosition(0, 16), 0);
    EXPECT_EQ(colourPosition(15, 16), 1);
    EXPECT_EQ(colourPosition(0, 1), 0);
    // The pill stays 58 inside the plot over the first and last band and below 12 from the top.
    EXPECT_DOUBLE_EQ(pillCentreX(p, 32, 0), p.x + 58);
    EXPECT_DOUBLE_EQ(pillCentreX(p, 32, 31), p.maxX() - 58);
    EXPECT_DOUBLE_EQ(pillCentreX(p, 16, 8), p.x + p.width / 16 * 8.5);
    EXPECT_DOUBLE_EQ(pillCentreY(p, 12), 12);
    EXPECT_DOUBLE_EQ(pillCentreY(p, 0), 32 + 172 - 22);
    // An empty range: the right limit wins.
    EXPECT_DOUBLE_EQ(pillCentreX(tiny, 16, 0), tiny.maxX() - 58);
}
