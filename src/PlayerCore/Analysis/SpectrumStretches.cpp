// SpectrumStretches: the whole-track spectrum of a signal in memory, measured stretch by stretch.
#include "PlayerCore/Analysis/SpectrumStretches.h"

#include <algorithm>
#include <limits>

namespace quarl {

// Cuts a signal's frames into contiguous stretches that share one value table but write to
// separate parts of it, so they can be measured independently. Each stretch records its own
// largest value, and the merge must wait for all of them.
SpectrumStretches::SpectrumStretches(std::span<const float> signal, int sampleRate, double fps,
                                     unsigned workers)
    : signal_(signal), fps_(fps), frames_(sampleRate, fps) {
    const std::size_t frames = frames_.frameCount(signal.size());
    constexpr std::size_t bandCount = AudioSpectrum::bandCount;
    if (frames == 0 || frames > static_cast<std::size_t>(std::numeric_limits<int>::max() / bandCount)) {
        return;
    }
    frameCount_ = frames;
    // 5000 frames with 8 workers give 2 stretches. Zero workers still leave an upper bound of 1,
    // which keeps the clamp's limits in order.
    stretches_ = std::clamp<std::size_t>(frames / framesPerStretch, 1,
                                         std::max(1U, std::min(maxStretches, workers)));
    values_.resize(frames * bandCount);
    largestOf_.assign(stretches_, 0.0f);
}

void SpectrumStretches::measure(std::size_t k) {
    if (k >= stretches_) {
        return;
    }
    // Multiplying before dividing makes each stretch end exactly where the next begins: 5000
    // frames in 2 stretches split at 2500.
    const std::size_t begin = frameCount_ * k / stretches_;
    const std::size_t end = frameCount_ * (k + 1) / stretches_;
    largestOf_[k] = frames_.measure(signal_, 0, begin, end, &values_[begin * AudioSpectrum::bandCount]);
}

AudioSpectrum SpectrumStretches::merge() const {
    if (stretches_ == 0) {
        AudioSpectrum empty;
        empty.fps = fps_;
        return empty;
    }
    return frames_.finish(values_, frameCount_, *std::max_element(largestOf_.begin(), largestOf_.end()));
}

} // namespace quarl
