#pragma once
// SpectrumBars: the 32 live bars of the equalizer: their levels frame by frame and their places.

#include <array>
#include <optional>
#include <vector>

namespace quarl {

// The bars' levels (fractions of the plot's height) with a fast rise and a slower fall. Playing,
// they follow the track's spectrum (or a music-like motion while it is not ready) tilted by the
// equalizer's gain near each bar; silent (muted, volume at 0.5 or below) they breathe near the
// bottom. Paused they fall still to their resting level and stay there: `settled` then says that no
// further frame would move a bar.
class SpectrumBars {
public:
    static constexpr int count = 32;
    static constexpr double gap = 6;

    struct Inputs {
        bool eqOn = false;
        std::vector<double> gains;                         // the bands' gains in dB
        std::optional<std::array<double, count>> spectrum; // 0 … 1 at the playback time
        bool isPlaying = false;
        bool muted = false;
        double volume = 80;
        bool reduceMotion = false;
    };

    SpectrumBars() { levels_.fill(0.12); }

    // One display frame: `dt` seconds since the last, `now` the frame's time in seconds.
    void step(const Inputs& in, double dt, double now);
    const std::array<double, count>& levels() const { return levels_; }
    // The target a bar moves toward, as the last step computed it.
    double target(int i) const { return targets_[static_cast<size_t>(i)]; }
    // Paused, and every bar within `epsilon` of its resting level.
    bool settled(double epsilon) const;

    // The audible case: playing, not muted, volume above 0.5.
    static bool live(const Inputs& in);
    // The equalizer's tilt of bar i: 1 + 0.65 × g / 24 for the band nearest to it, 1 when off.
    static double tilt(const Inputs& in, int i);
    // Bar width in a plot `width` wide: the 32 bars and their 31 gaps of 6 fill it, at least 3.
    static double barWidth(double width);
    // Bar i's left edge and height (at least 4) in a plot width × height.
    static double barX(int i, double width);
    static double barHeight(double level, double height);

private:
    std::array<double, count> levels_{};
    std::array<double, count> targets_{};
    // The breathing's phase: it runs while playing and stands still while paused.
    double phase_ = 0;
    bool paused_ = true;
};

} // namespace quarl
