#pragma once
// PitchRender: the verdict on an offline render of a tone whose pitch is swapped while it plays.

#include <span>
#include <string>
#include <vector>

namespace quarl::selftest {

// A render of `expectedSeconds` of a steady tone whose pitch chain is swapped once a second; each
// second should sound at `ratios[k]` times the first second's pitch. It passes when its length is
// within `lengthTolerance` of the expected one (each swap drops only the little audio its old
// chain held), no sample-to-sample step is beyond what a waveform of its level can make (2.5 × its
// level, more than its whole height: a burst, a block of noise or garbage samples), and every
// second after the first sounds at its ratio within 1.5 %. The level is the median of the peaks of
// its quarter-second blocks, so a burst, which fills a block or two, cannot raise its own bar. A swap's seam itself is not
// judged: libmpv makes the whole pitch graph anew, and the new graph's output starts out of phase
// with the old one's, a step of up to the waveform's height that no swap of the graph avoids.
struct PitchRender {
    static constexpr double lengthTolerance = 0.15;
    static constexpr double blockSeconds = 0.25;

    double seconds = 0;
    double largestStep = 0; // the largest |x[m] − x[m − 1]| over the channels
    double normalStep = 0;  // the median of the blocks' largest steps
    double level = 0;       // the median of the blocks' largest |x| over the channels
    std::vector<double> pitches; // Hz, the end of each second (a swap may land a little late)
    bool lengthOk = false;
    bool smooth = false;
    bool pitchesOk = false;

    bool passed() const { return lengthOk && smooth && pitchesOk; }
    // "长 3.94 秒；最大相邻样本跳变 0.3678（常态 0.0324，波形幅度 0.5000）；音高 441 → 494 → 374 → 441 Hz".
    std::string text() const;

    static PitchRender judge(std::span<const float> samples, int channels, int rate, double expectedSeconds,
                             std::span<const double> ratios);
    // A steady tone's frequency in [from, to) seconds of the first channel, from its upward zero
    // crossings; 0 for an empty stretch.
    static double frequency(std::span<const float> samples, int channels, int rate, double from, double to);
};

} // namespace quarl::selftest
