#pragma once
// SourceRects: where on screen each cover the viewer can fly from sits, and which of them is hidden.

#include "PlayerCore/ViewMath/Viewer/ViewerFrost.h"

#include <map>
#include <optional>
#include <string>

namespace quarl {

// A cover's frame in window points (origin top left, y down) and the corner radius of its shape.
struct SourceRect {
    ViewerFrost::Rect rect;
    double radius = 0;
    friend constexpr bool operator==(const SourceRect&, const SourceRect&) = default;
};

// The published cover frames by key ("card:" + path, "lifted:" + path, "playbar", "row:" + path,
// "pl:" + path, "mini"), the one hidden key, and the carousel's own frame. Writing frames notifies
// nobody: they are read only when a flight needs one.
class SourceRects {
public:
    // The last write under a key wins.
    void publish(const std::string& key, const SourceRect& entry) { rects_[key] = entry; }
    // A probe going away removes its entry only when that entry is still its own frame.
    void withdraw(const std::string& key, const ViewerFrost::Rect& rect);
    std::optional<SourceRect> find(const std::string& key) const;
    const std::map<std::string, SourceRect>& all() const { return rects_; }

    const std::optional<std::string>& hiddenKey() const { return hiddenKey_; }
    // Whether a cover under `key` is hidden now.
    bool hides(const std::string& key) const { return hiddenKey_ && *hiddenKey_ == key; }
    // Returns whether the key changed.
    bool setHiddenKey(std::optional<std::string> key);

    const ViewerFrost::Rect& carouselFrame() const { return carouselFrame_; }
    void setCarouselFrame(const ViewerFrost::Rect& frame) { carouselFrame_ = frame; }

    // The estimated frame of the cover of a carousel card `relative` cards from the position, in a
    // carousel of frame `frame`; none while the frame is 10 pt wide or less.
    static std::optional<SourceRect> estimatedCardCover(const ViewerFrost::Rect& frame, double relative);

private:
    std::map<std::string, SourceRect> rects_;
    std::optional<std::string> hiddenKey_;
    ViewerFrost::Rect carouselFrame_;
};

} // namespace quarl
