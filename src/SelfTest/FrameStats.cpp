// FrameStats: the frame probe's counting and its read-and-reset.
#include "SelfTest/FrameStats.h"

#include <algorithm>

namespace quarl {

// Tallies drawn frames until take() copies and clears the totals under the same lock, so no frame
// is lost or counted twice.
void FrameStats::probe(int width, int height, int black, int samples) {
    std::lock_guard guard(lock_);
    ++frames_;
    maxBlack_ = std::max(maxBlack_, black);
    // Of 25 samples, 23 black ones make a black frame and 22 a partial one.
    if (black >= samples - 2) {
        ++blackFrames_;
    } else if (black > 0) {
        ++partial_;
    }
    sizes_.insert(std::to_string(width) + "x" + std::to_string(height));
}

FrameStats::Counts FrameStats::take() {
    std::lock_guard guard(lock_);
    Counts counts{frames_, blackFrames_, partial_, maxBlack_, static_cast<int>(sizes_.size())};
    frames_ = blackFrames_ = partial_ = maxBlack_ = 0;
    sizes_.clear();
    return counts;
}

} // namespace quarl
