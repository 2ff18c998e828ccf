#pragma once
// SpectrumStretches: the whole-track spectrum of a signal in memory, cut into stretches of frames that
// are measured one at a time and then merged.

#include "PlayerCore/Analysis/AudioSpectrum.h"
#include "PlayerCore/Analysis/SpectrumFrames.h"

#include <cstddef>
#include <span>
#include <vector>

namespace quarl {

// `AudioSpectrum::analyze` in pieces. Every frame's band values depend on its own samples alone, so
// the frames are cut into a few stretches, each measured into its own part of one table; only the
// merge (normalisation and smoothing) runs over all of them in order. This type starts no threads:
// a caller with a worker pool may measure different stretches at the same time. Measuring every
// stretch and merging gives exactly `AudioSpectrum::analyze`'s result, for any number of stretches.
class SpectrumStretches {
public:
    // Fewer frames than this (about 17 s at 22050 Hz) make one stretch.
    static constexpr std::size_t framesPerStretch = 2048;
    static constexpr unsigned maxStretches = 4;

    // Cuts the frames of `signal` for `workers` threads at once: one stretch per 2048 frames, at
    // most 4 and at most `workers`, at least one; none when the signal has no frames (see
    // `AudioSpectrum::analyze`). `signal` must outlive this value.
    SpectrumStretches(std::span<const float> signal, int sampleRate, double fps, unsigned workers);

    std::size_t count() const { return stretches_; }

    // Measures stretch `k` (below `count()`). Different stretches may be measured at the same time
    // on different threads; each stretch once.
    void measure(std::size_t k);

    // The spectrum, once every stretch has been measured.
    AudioSpectrum merge() const;

private:
    std::span<const float> signal_;
    double fps_ = 0;
    SpectrumFrames frames_;
    std::size_t frameCount_ = 0;
    std::size_t stretches_ = 0;
    std::vector<float> values_;    // frameCount_ × 32, frame after frame
    std::vector<float> largestOf_; // per stretch
};

} // namespace quarl
