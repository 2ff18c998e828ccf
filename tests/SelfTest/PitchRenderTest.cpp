// The verdict on a pitch-swap render, on tones made here: a clean render and one with a swap's
// phase seam pass; a burst, a render of the wrong length and a render in which the swaps were
// never heard each fail.
#include "SelfTest/Checks/PitchRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quarl::selftest {
namespace {

constexpr int rate = 48000;
const std::vector<double> ratios{std::pow(2.0, 2.0 / 12), std::pow(2.0, -2.75 / 12), 1.0};

// `seconds` of a 440 Hz tone at amplitude 0.3, second k at 440 × pitch[k] Hz, the phase carried
// on, with a jump of `jump` radians at `jumpAt` seconds (a swap's seam) and `burst` added to the
// samples of the `burstSeconds` after `burstAt` seconds.
std::vector<float> tone(double seconds, const std::vector<double>& pitch, double jumpAt = -1, double jump = 0,
                        double burstAt = -1, float burst = 0, double burstSeconds = 0.002) {
    std::vector<float> samples;
    double phase = 0;
    const auto frames = static_cast<size_t>(seconds * rate);
    for (size_t m = 0; m < frames; ++m) {
        const double t = static_cast<double>(m) / rate;
        const size_t second = std::min(static_cast<size_t>(t), pitch.size() - 1);
        if (jumpAt >= 0 && m == static_cast<size_t>(jumpAt * rate)) {
            phase += jump;
        }
        phase += 2 * std::numbers::pi * 440.0 * pitch[second] / rate;
        const bool bursting = burstAt >= 0 && t >= burstAt && t < burstAt + burstSeconds;
        samples.push_back(static_cast<float>(0.3 * std::sin(phase)) + (bursting ? (m % 2 ? burst : -burst) : 0.0f));
    }
    return samples;
}

TEST(PitchRender, JudgesLengthBurstsAndThePitchOfEachSecond) {
    const std::vector<double> swapped{1.0, ratios[0], ratios[1], ratios[2]};
    struct Case {
        const char* what;
        std::vector<float> samples;
        bool lengthOk, smooth, pitchesOk;
    };
    const std::vector<Case> cases{
        {"a clean render", tone(4.0, swapped), true, true, true},
        {"a little shorter (the old chains' audio dropped)", tone(3.9, swapped), true, true, true},
        {"a quarter-turn seam at the last swap", tone(4.0, swapped, 3.0, std::numbers::pi / 2), true, true, true},
        {"a burst of large samples", tone(4.0, swapped, -1, 0, 2.5, 0.7f), true, false, true},
        // Longer than a thousandth of the render: it fills more than the top 0.1 % of its levels.
        {"a 5 ms burst of garbage", tone(4.0, swapped, -1, 0, 1.3, 4.0f, 0.005), true, false, true},
        {"a 5 ms burst across two blocks", tone(4.0, swapped, -1, 0, 2.248, 4.0f, 0.005), true, false, true},
        {"a render that stopped early", tone(2.78, swapped), false, true, false},
        {"a render three times too long", tone(12.4, swapped), false, true, true},
        {"swaps never heard", tone(4.0, {1.0, 1.0, 1.0, 1.0}), true, true, false},
    };
    for (const Case& c : cases) {
        const PitchRender r = PitchRender::judge(c.samples, 1, rate, 4.0, ratios);
        EXPECT_EQ(r.lengthOk, c.lengthOk) << c.what << ": " << r.text();
        EXPECT_EQ(r.smooth, c.smooth) << c.what << ": " << r.text();
        EXPECT_EQ(r.pitchesOk, c.pitchesOk) << c.what << ": " << r.text();
        EXPECT_EQ(r.passed(), c.lengthOk && c.smooth && c.pitchesOk) << c.what;
    }
}

} // namespace
} // namespace quarl::selftest
