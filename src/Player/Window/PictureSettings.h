#pragma once
// PictureSettings: how the video picture is shown (aspect, zoom, pan-and-scan, rotation).

#include <string>

namespace quarl {

// How the video picture is shown: the engine's "video-aspect-override", "video-zoom" (base-2
// logarithm of the scale), "panscan" and "video-rotate", mirrored for the menus.
struct PictureSettings {
    std::string aspectOverride = "no";
    double videoZoom = 0;
    bool panscan = false;
    int videoRotate = 0;

    bool operator==(const PictureSettings&) const = default;
};

} // namespace quarl
