#pragma once
// SeekDrag: one press on the seek bar, from its first change to its release: seeking, drawing a
// new loop range or moving one of its ends.

#include "PlayerCore/ViewMath/PlayBar/LoopScrub.h"

#include <optional>
#include <utility>
#include <vector>

namespace quarl {

// One press on the seek bar. The owner feeds every change of the drag (its start and current
// horizontal position) and its release, and carries out the effects in their order.
class SeekDrag {
public:
    enum class Mode { none, select, seek, handleA, handleB };

    // The bar and the controller as they are at this change.
    struct Context {
        double width = 0;
        std::optional<double> duration;
        bool loopCardOpen = false;
        std::optional<double> a;
        std::optional<double> b;
        bool scrubbing = false; // the controller still holds the scrub (Escape cancels it)
    };

    struct Effect {
        enum class Kind {
            beginScrub,
            scrub,        // t: the shown position
            endScrub,     // t: the engine seeks here
            seek,         // t
            setLoopRange, // t, u: the two ends in drawing order
            preview,      // t … u: the range the loop card's fields show
            clearPreview,
        };
        Kind kind;
        double t = 0;
        double u = 0;
        friend bool operator==(const Effect&, const Effect&) = default;
    };

    // A change of the drag: the press started at `x0`, the pointer is now at `x`.
    std::vector<Effect> change(double x0, double x, const Context& context);
    // The release at `x`; afterwards the drag is ready for the next press.
    std::vector<Effect> end(double x, const Context& context);

    Mode mode() const { return mode_; }
    // The range being drawn or adjusted, in drawing order.
    const std::optional<std::pair<double, double>>& temp() const { return temp_; }

private:
    Mode mode_ = Mode::none;
    double origin_ = 0;
    std::optional<std::pair<double, double>> temp_;
    std::optional<std::pair<double, double>> lastPreview_;
};

} // namespace quarl
