#pragma once
// LoopScrub: the decisions behind editing an A-B loop on the seek bar.

#include <optional>
#include <utility>

namespace quarl {

// What a press on the seek bar starts.
struct LoopScrubHit {
    enum class Kind {
        select, // a new loop range is being selected, anchored at `origin`
        seek,   // ordinary seeking
        handleA,
        handleB,
    };
    Kind kind = Kind::seek;
    double origin = 0; // seconds; meaningful for `select` only

    static LoopScrubHit select(double origin) { return {Kind::select, origin}; }
    static LoopScrubHit seek() { return {Kind::seek, 0}; }
    static LoopScrubHit handleA() { return {Kind::handleA, 0}; }
    static LoopScrubHit handleB() { return {Kind::handleB, 0}; }

    friend bool operator==(const LoopScrubHit& a, const LoopScrubHit& b) {
        return a.kind == b.kind && (a.kind != Kind::select || a.origin == b.origin);
    }
};

// The decisions behind editing an A-B loop on the seek bar. Every time and tolerance is in seconds.
namespace LoopScrub {

// A loop (A, B) in seconds.
using Loop = std::pair<double, double>;

struct RangeColour {
    double r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const RangeColour&, const RangeColour&) = default;
};

// The shortest loop.
inline constexpr double minInterval = 0.2;

// What a press at `t0` starts: seeking while the loop editor is closed; with both ends set, the A
// handle, then the B handle, when the press lies strictly within `grab` of it; else a new selection.
LoopScrubHit hit(bool editorOpen, bool optionHeld, double t0, std::optional<double> a,
                 std::optional<double> b, double duration, double grab);

// The dragged range ordered and clamped to the track (no upper bound while the duration is unknown);
// none when it is shorter than `minInterval`.
std::optional<Loop> commit(double start, double end, double duration, double minInterval);

// The filled fraction of the bar, 0 … 1. With a loop, a position up to 0.8 s before A shows at A and
// a position after B shows at B.
double progressFraction(double position, double duration, std::optional<Loop> loop);

// The duration the bar spans: always the whole track.
double displayedDuration(double original, std::optional<Loop> loop);

// The loop range's colour, chosen to stand out against the accent: amber for green to violet
// accents (hue 80° … 300°), cyan for the rest and for grey accents.
RangeColour rangeRGB(double accentR, double accentG, double accentB);

// The selection cursor shows exactly while Option (Alt here) is held.
bool cursorIndicatesSelect(bool optionHeld);

} // namespace LoopScrub

} // namespace quarl
