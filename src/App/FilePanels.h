#pragma once

// The file dialogs and text prompt the controller asks through: open, save and the one-line prompt.

#include "Player/PanelPort.h"

#include <QStringList>

namespace quarl {

class PlayerController;

// The controller's panels as Qt's file and input dialogs. In the self-test its hook points answer
// instead of a dialog. The static forms answer the File menu's open panels through the controller;
// a controller gone while the panel was open gets nothing.
class FilePanels final : public PanelPort {
public:
    std::optional<std::vector<Url>> chooseFiles(const OpenRequest& request) override;
    std::optional<Url> chooseSaveFile(const SaveRequest& request) override;
    std::optional<std::string> text(const std::string& key, const std::string& title, const std::string& message,
                                    const std::string& placeholder) override;

    // Files (or folders) to open and play.
    static void openMedia(PlayerController& player, bool folders);
    // A subtitle file for the current video.
    static void openSubtitle(PlayerController& player);

    // The file-type choices of a panel that opens media: the playable files (music, video and
    // playlists, each type once) first, then any file.
    static QStringList mediaFilters();
};

} // namespace quarl
