#pragma once
// VideoPlacement: which published video slot shows the one video surface, when it is seen, and how
// a stage fits its slot.

#include "PlayerCore/ViewMath/Stage/VideoLayout.h"

#include <optional>
#include <vector>

namespace quarl {

namespace VideoPlacement {

// The slot a video stage publishes: its fitted rectangle (in the stage), corner radius and
// whether the hairline border shows.
struct StageSlot {
    VideoFit fit;
    double radius = 0;
    double borderOpacity = 0;
    friend constexpr bool operator==(const StageSlot&, const StageSlot&) = default;
};

// A stage offered `width` × `height`: the picture fitted whole and centred (aspect at least 0.3);
// rounded corners and the border only for a mini stage outside full screen.
StageSlot stageSlot(double width, double height, double aspect, bool mini, bool fullScreen);

// Of the published slots (their `mini` flags, in view-tree order), the last whose flag equals
// `pinnedMini`; else the last slot; none when nothing is published.
std::optional<std::size_t> chooseSlot(const std::vector<bool>& slotMini, bool pinnedMini);

// Whether the surface may be seen at its slot: a video, and either the pinned mini window or an
// undismissed stage on the Now Playing tab with something queued.
bool surfaceShown(bool isVideo, bool pinnedMini, bool stageDismissed, bool nowPlaying, bool queueHasItems);

// The video-stage swipe: horizontal trackpad distance summed per gesture; more than 70 points
// either way leaves the stage, once per gesture.
struct Swipe {
    double accum = 0;
    bool done = false;

    static constexpr double exitDistance = 70;

    // One scroll event of the gesture; true when this event leaves the stage.
    bool step(double dx, double dy, bool began, bool ended);
};

} // namespace VideoPlacement

} // namespace quarl
