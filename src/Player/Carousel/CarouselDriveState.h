#pragma once
// CarouselDriveState: the carousel's gesture, settle and card-click state, and the source rects.

#include "Player/ViewerSource.h"
#include "PlayerCore/ViewMath/Viewer/SourceRects.h"
#include "System/Time/DelayTask.h"

#include <optional>

namespace quarl {

// A request to open the cover viewer, kept until the viewer exists to carry it out.
struct CoverViewerRequest {
    ViewerSource source = ViewerSource::carousel;
    std::optional<int> index;
    std::optional<SourceRect> fromRect;
    bool enterFullScreen = false;
    friend bool operator==(const CoverViewerRequest&, const CoverViewerRequest&) = default;
};

// The carousel's drive (the pending settle, a drag swallowed by a lifted card) and the card clicks
// (a single click waiting for a possible double click, and the windows in which clicks are ignored).
// Times are the clock's seconds.
struct CarouselDriveState {
    DelayTask settleWork;
    bool swallowDrag = false;

    struct PendingClick {
        int index = 0;
        double time = 0;
    };
    std::optional<PendingClick> pendingCardClick;
    DelayTask pendingCardWork;
    double suppressCardTapUntil = 0;
    double cardDoubleDownAt = 0;
    double lastCardClickDelay = 0;
    // The desktop's double-click interval (seconds); the application sets it from the style hints.
    double doubleClickInterval = 0.4;

    SourceRects rects;
    std::optional<CoverViewerRequest> viewerRequest;
};

} // namespace quarl
