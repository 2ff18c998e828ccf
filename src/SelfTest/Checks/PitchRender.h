#pragma once
// PitchRender: the verdict on an offline render of a tone whose pitch is swapped while it plays.

#include <span>
#include <string>
#include <vector>

namespace quarl::selftest {

// A render of `expectedSeconds` of a steady tone whose pitch chain is swapped once a second; each
// second should sound at `ratios[k]` times the first second's pitch. It passes when its length is
// within `lengthTolerance` of the expected one (each swap drops only the little audio its old
// chain held), no sample-to-sample step is larger than 1.5 × the 99.9 % step (a swap that jumps in
// the waveform clicks), and every second after the first sounds at its ratio within 1.5 %.
struct PitchRender {
    static constexpr double lengthTolerance = 0.15;

    double seconds = 0;
    double largestStep = 0; // the largest |x[m] − x[m − 1]| over the channels
    double normalStep = 0;  // the 99.9 % value of those steps
    std::vector<double> pitches; // Hz, the end of each second (a swap may land a little late)
    bool lengthOk = false;
    bool smooth = false;
    bool pitchesOk = false;

    bool passed() const { return lengthOk && smooth && pitchesOk; }
    // "长 3.94 秒；最大相邻样本跳变 0.0324（常态 0.0324）；音高 440 → 494 → 375 → 440 Hz".
    std::string text() const;

    static PitchRender judge(std::span<const float> samples, int channels, int rate, double expectedSeconds,
                             std::span<const double> ratios);
    // A steady tone's frequency in [from, to) seconds of the first channel, from its upward zero
    // crossings; 0 for an empty stretch.
    static double frequency(std::span<const float> samples, int channels, int rate, double from, double to);
};

} // namespace quarl::selftest
