#pragma once
// FrameStats: counts of the video frames drawn, black and partly black, shared with the render thread.

#include <mutex>
#include <set>
#include <string>

namespace quarl {

// What the video layer's frame probe reports, counted under a lock: the probe runs on the render
// thread, the checks read on the main thread.
class FrameStats {
public:
    struct Counts {
        int frames = 0;
        int blackFrames = 0;
        int partial = 0;
        int maxBlack = 0;
        int sizes = 0;
        bool operator==(const Counts&) const = default;
    };

    // One drawn frame: black of `samples` sample points were black. A frame counts as black when
    // at most two points were not.
    void probe(int width, int height, int black, int samples);
    // The counts so far, and a fresh start.
    Counts take();

private:
    std::mutex lock_;
    int frames_ = 0;
    int blackFrames_ = 0;
    int partial_ = 0;
    int maxBlack_ = 0;
    std::set<std::string> sizes_;
};

} // namespace quarl
