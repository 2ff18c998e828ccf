// The measurement helpers on signals too short or too narrow for them: a render that came out
// short must fail its check, not read past its samples.

#include "Audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using namespace quarl::audiotest;

TEST(AudioMeasurement, PeakFrequencyOfASignalTooShortIsNotANumber) {
    EXPECT_TRUE(std::isnan(peakFrequency({}, 48000)));
    const std::vector<float> three = {0.1f, -0.2f, 0.3f};
    EXPECT_TRUE(std::isnan(peakFrequency(three, 48000)));
    EXPECT_NEAR(peakFrequency(tone(1000, 0.1, 48000, 1), 48000), 1000, 2);
}

TEST(AudioMeasurement, AChannelTheAudioLacksIsEmpty) {
    const LoopSeam::Audio mono{tone(440, 0.01, 48000, 1), 1, 48000};
    EXPECT_EQ(channel(mono, 0).size(), mono.samples.size());
    EXPECT_TRUE(channel(mono, 1).empty());
    EXPECT_TRUE(channel(mono, -1).empty());
}
