// Tests of LoopSeam and LoopSeamResult.
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Analysis/LoopSeamResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quarl;

TEST(LoopSeam, SilencePrefersBothCentres) {
    const std::vector<float> a(2 * 20, 0.0f);
    const std::vector<float> b(2 * 31, 0.0f);
    const auto splice = LoopSeam::bestSplice(a, b, 2);
    ASSERT_TRUE(splice);
    EXPECT_EQ(splice->i, 10);
    EXPECT_EQ(splice->j, 15); // 15 and 16 are 0.5 from 15.5: the earlier wins
    EXPECT_FLOAT_EQ(splice->cost, 1e-9f * 0.5f);
}

TEST(LoopSeam, TooShortOrNoChannels) {
    const std::vector<float> five(5, 0.0f);
    const std::vector<float> six(6, 0.0f);
    EXPECT_FALSE(LoopSeam::bestSplice(five, six, 1));
    EXPECT_FALSE(LoopSeam::bestSplice(six, five, 1));
    EXPECT_TRUE(LoopSeam::bestSplice(six, six, 1));
    EXPECT_FALSE(LoopSeam::bestSplice(std::vector<float>(11, 0.0f), six, 2)); // 5 stereo frames
    EXPECT_FALSE(LoopSeam::bestSplice(six, six, 0));
}

TEST(LoopSeam, FindsTheMatchingPhaseOfASine) {
    // a: a 440 Hz sine; b: the same sine shifted by 7 frames. The best splice pairs equal phases.
    const int rate = 48000;
    std::vector<float> a(200);
    std::vector<float> b(200);
    for (int k = 0; k < 200; ++k) {
        a[k] = std::sin(6.283185f * 440 * k / rate);
        b[k] = std::sin(6.283185f * 440 * (k + 7) / rate);
    }
    const auto splice = LoopSeam::bestSplice(a, b, 1);
    ASSERT_TRUE(splice);
    EXPECT_EQ(splice->i - splice->j, 7);
    EXPECT_LT(splice->cost, 1e-6f);
}

TEST(LoopSeam, AlignedSeamJumpIsSmallerThanTheHardCut) {
    // A generated loop: a 220 Hz stereo tone whose requested end falls at a different phase from
    // the requested start. The excerpts are the 12 ms before each point.
    const int rate = 48000;
    const int frames = int(LoopSeam::window * rate);
    auto tone = [&](int frame, int c) { return 0.8f * std::sin(6.283185f * (220 + 110 * c) * frame / rate); };
    const int startA = 10000;
    const int startB = 10000 + 53; // 53 frames later, out of phase with A
    std::vector<float> a;
    std::vector<float> b;
    for (int f = 0; f < 2 * frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            a.push_back(tone(startA - frames + f, c));
            b.push_back(tone(startB - frames + f, c));
        }
    }
    const float hardCut = LoopSeam::seamJump(a, b, 2, frames, frames);
    const auto splice = LoopSeam::bestSplice(a, b, 2);
    ASSERT_TRUE(splice);
    const float aligned = LoopSeam::seamJump(a, b, 2, splice->i, splice->j);
    EXPECT_GT(hardCut, 0.1f);
    EXPECT_LT(aligned, hardCut / 4);
}

TEST(LoopSeam, SeamJumpEdges) {
    const std::vector<float> a = {0.1f, 0.9f, 0.3f, -0.4f};
    const std::vector<float> b = {0.5f, -0.5f, 0.2f, 0.2f};
    EXPECT_FLOAT_EQ(LoopSeam::seamJump(a, b, 2, 1, 1),
                    std::max(std::fabs(0.3f - 0.5f), std::fabs(-0.4f + 0.5f)));
    EXPECT_EQ(LoopSeam::seamJump(a, b, 2, 0, 0), 0);
    EXPECT_EQ(LoopSeam::seamJump(a, b, 2, 2, 1), 0); // frame 2 of a is outside
    EXPECT_EQ(LoopSeam::seamJump(a, b, 2, 0, 3), 0); // frame 2 of b is outside
    EXPECT_EQ(LoopSeam::seamJump(a, b, 0, 0, 1), 0);
}

TEST(LoopSeamResult, FieldWiseEquality) {
    const LoopSeamResult r{1.5, 3.0, -2.0, 0.5, 0.3, 0.01};
    EXPECT_EQ(r, (LoopSeamResult{1.5, 3.0, -2.0, 0.5, 0.3, 0.01}));
    EXPECT_NE(r, (LoopSeamResult{1.5, 3.0, -2.0, 0.5, 0.3, 0.02}));
}

TEST(LoopSeam, AlignMovesBothPointsToTheBestSplice) {
    // A 300 Hz stereo tone; B requested 1.3 ms past a whole number of periods after A.
    const int rate = 48000;
    auto excerpt = [&](double point) {
        LoopSeam::Audio audio;
        audio.channels = 2;
        audio.rate = rate;
        const double start = LoopSeam::excerptStart(point);
        const int frames = static_cast<int>(std::lround(LoopSeam::excerptDuration * rate));
        for (int f = 0; f < frames; ++f) {
            const double t = start + double(f) / rate;
            for (int c = 0; c < 2; ++c) {
                audio.samples.push_back(static_cast<float>(0.7 * std::sin(2 * M_PI * 300 * t + c)));
            }
        }
        return audio;
    };
    const double a = 2.0;
    const double b = 2.0 + 50.0 / 300 + 0.0013;
    const auto result = LoopSeam::align(excerpt(a), excerpt(b), a, b);
    ASSERT_TRUE(result);
    EXPECT_GT(result->jumpBefore, 0.1);
    EXPECT_LT(result->jumpAfter, result->jumpBefore / 4);
    EXPECT_NEAR(result->shiftA, (result->a - a) * 1000, 1e-9);
    EXPECT_NEAR(result->shiftB, (result->b - b) * 1000, 1e-9);
    EXPECT_LE(std::abs(result->shiftA), 14.0);
    EXPECT_LE(std::abs(result->shiftB), 14.0);
    // The new loop length is a whole number of periods, give or take a frame.
    const double periods = (result->b - result->a) * 300;
    EXPECT_NEAR(periods, std::round(periods), 300.0 / rate * 1.01);

    // Mismatched formats, absurd points or too little audio give nothing, never a wild index.
    auto other = excerpt(b);
    other.rate = 44100;
    EXPECT_FALSE(LoopSeam::align(excerpt(a), other, a, b));
    EXPECT_FALSE(LoopSeam::align(excerpt(a), excerpt(b), a, std::nan("")));
    LoopSeam::Audio tiny{std::vector<float>(8, 0.0f), 2, rate};
    EXPECT_FALSE(LoopSeam::align(tiny, tiny, a, b));
    const auto farPoint = LoopSeam::align(excerpt(a), excerpt(b), a, 1e300);
    ASSERT_TRUE(farPoint); // the requested index is clamped into the excerpt
    EXPECT_EQ(LoopSeam::excerptStart(0.005), 0);
}
