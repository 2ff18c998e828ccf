#pragma once
// VideoLayout: where a picture sits inside a container when fitted whole and centred, with its empty margins.

namespace quarl {

// Where a picture sits inside a container when fitted whole and centred, with its empty margins.
struct VideoFit {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double letterboxTop = 0;
    double letterboxBottom = 0;
    double letterboxLeft = 0;
    double letterboxRight = 0;

    // width / height, 0 for a picture without height.
    double aspect() const { return height > 0 ? width / height : 0; }

    friend constexpr bool operator==(const VideoFit&, const VideoFit&) = default;
};

// How the main window arranges itself around video, and how a picture is letterboxed.
namespace VideoLayout {

struct Padding {
    double horizontal = 0;
    double vertical = 0;
    friend constexpr bool operator==(const Padding&, const Padding&) = default;
};

inline constexpr double windowedStagePadding = 36;
inline constexpr double windowedStagePaddingCompact = 12;
inline constexpr double windowedContentVerticalPadding = 12;
inline constexpr bool applicationHeaderIncludesSourceSubtitles = false;

// The video stage fills the window on the Now Playing tab outside the mini player.
bool isImmersiveVideo(bool fullscreen, bool videoStageOpen, bool mini, bool nowPlaying);
// The header hides exactly while the video is immersive.
bool showsApplicationHeader(bool videoStageOpen, bool mini, bool nowPlaying);
// The play bar stays in every state.
bool showsPlayChrome(bool videoStageOpen, bool mini, bool nowPlaying);
bool showsTitleOverlay(bool videoStageOpen, bool mini);
Padding stagePadding(bool fullscreen, bool compact);
// Rounded corners only for the windowed mini player.
double stageCornerRadius(bool fullscreen, bool mini);
bool showsDecorativeBorder(bool fullscreen, bool mini);

// A picture of width-to-height ratio `aspect` (at least 0.3) fitted whole and centred in the
// container; negative container sides count as 0.
VideoFit fitted(double containerWidth, double containerHeight, double aspect);

} // namespace VideoLayout

} // namespace quarl
