#pragma once
// DocumentPlaces: where the controller's documents live for one run.

#include <filesystem>
#include <optional>
#include <string>

namespace quarl {

// Where the controller's documents live for one run.
struct DocumentPlaces {
    std::filesystem::path session;
    std::optional<std::filesystem::path> history; // none: the play history is neither read nor written
    std::filesystem::path library;
    std::filesystem::path rerolls;
    std::filesystem::path customTags;
    std::filesystem::path tagBackups;   // folder
    std::filesystem::path customCovers; // folder

    struct Inputs {
        std::filesystem::path supportFolder;        // the user's support folder ("…/QuarlPlayer")
        std::optional<std::string> sessionPath;     // launch switch "sessionPath", present even when empty
        std::optional<std::string> playHistoryPath; // launch switch "playHistoryPath"
        bool sandbox = false;                       // test sandbox mode
        std::filesystem::path sandboxFolder;        // per-process folder in the temporary folder
    };

    // With "sessionPath" the other documents sit beside the session, named after it
    // ("<base>-playlists.json"…). In sandbox mode everything, the session included, stays in the
    // per-process sandbox folder and no play history is kept unless "playHistoryPath" names one.
    static DocumentPlaces resolve(const Inputs& inputs);

    // The sandbox folder of a process: the temporary folder + "varel-sandbox-<pid>".
    static std::filesystem::path sandboxFolderFor(const std::filesystem::path& tempFolder, long long pid);
};

} // namespace quarl
