#pragma once
// PanelPort: the modal open and save panels and the one-line text prompt the commands ask.

#include "PlayerCore/Foundation/Url.h"

#include <optional>
#include <string>
#include <vector>

namespace quarl {

// The modal panels the controller's commands ask the user through. The application answers with
// its file dialogs and input dialog (the self-test's hook points first); the tests with a fake.
// Every call blocks until the user answered; nothing means cancelled.
class PanelPort {
public:
    struct OpenRequest {
        bool folders = false; // directories only, else files only
        bool multiple = true;
        std::string message;
        std::string button;
        // Lower-cased extensions a file may have; empty means any file.
        std::vector<std::string> extensions;
    };
    struct SaveRequest {
        std::string proposedName;
        std::string message;
        std::string extension;
    };

    virtual ~PanelPort() = default;

    virtual std::optional<std::vector<Url>> chooseFiles(const OpenRequest& request) = 0;
    virtual std::optional<Url> chooseSaveFile(const SaveRequest& request) = 0;
    // The trimmed text typed into a prompt with "好" and "取消"; nothing when cancelled or empty.
    virtual std::optional<std::string> text(const std::string& key, const std::string& title,
                                            const std::string& message, const std::string& placeholder) = 0;
};

} // namespace quarl
