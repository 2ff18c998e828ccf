#pragma once
// LoopWatch: what the loop checks saw of the playback position while an A-B loop ran.

namespace quarl {

// The positions read while a loop plays, one look at a time: how often playback fell back (a fall
// of more than half a second) and the range it stayed in once it had settled.
class LoopWatch {
public:
    // Positions read in the first `settle` seconds count for falls but not for the range.
    static constexpr double settle = 0.4;
    static constexpr double fall = 0.5;

    // `start`: the position when the watch begins.
    explicit LoopWatch(double start) : previous_(start) {}

    // One read position, `elapsed` seconds into the watch.
    void look(double position, double elapsed);

    int jumps() const { return jumps_; }
    double smallest() const { return smallest_; }
    double largest() const { return largest_; }
    // Looped as a loop between A and B does over the watch: two to four falls, never below
    // `lowest` nor above `highest`.
    bool passes(double lowest, double highest) const;

private:
    double previous_;
    double smallest_ = 1'000'000'000;
    double largest_ = 0;
    int jumps_ = 0;
};

} // namespace quarl
