#pragma once
// CommandState: the view state the controller's commands keep (picture, panels, tabs).

#include <optional>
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

// The state of the command set that the views bind to.
struct CommandState {
    PictureSettings picture;
    bool isFloating = false;
    bool showShortcuts = false;
    std::optional<std::string> tagEditorItemID;
    std::optional<std::string> flippedRowID;
    bool windowFullScreen = false;
    bool isPinnedMini = false;
    // The text copied in self-test mode, which never touches the desktop's clipboard.
    std::string privateClipboard;
};

} // namespace quarl
