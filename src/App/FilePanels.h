#pragma once

// The open panels the controller asks for: media files or folders to play, a subtitle file to load.

namespace quarl {

class PlayerController;

// Each panel answers through the controller; in the self-test its hook points answer instead of
// a dialog. A controller gone while the panel was open gets nothing.
class FilePanels {
public:
    // Files (or folders) to open and play.
    static void openMedia(PlayerController& player, bool folders);
    // A subtitle file for the current video.
    static void openSubtitle(PlayerController& player);
};

} // namespace quarl
