// DocumentPlaces: where the controller's documents live for one run.
#include "PlayerCore/Documents/DocumentPlaces.h"

namespace quarl {

// Derives the paths of one run from the launch inputs by path arithmetic alone, without looking at
// the disk. The session's path is settled first, since the default place of the history and, when
// "sessionPath" is present, the folder and name prefix of the other documents are taken from it.
// The two folders at the end follow the same choice of folder but carry no prefix.
std::filesystem::path DocumentPlaces::sandboxFolderFor(const std::filesystem::path& tempFolder,
                                                       long long pid) {
    return tempFolder / ("varel-sandbox-" + std::to_string(pid));
}

DocumentPlaces DocumentPlaces::resolve(const Inputs& in) {
    DocumentPlaces places;
    const bool override = in.sessionPath.has_value();
    // A test run keeps its session in its own sandbox, never over the user's real one.
    const std::filesystem::path home = in.sandbox ? in.sandboxFolder : in.supportFolder;

    if (in.sessionPath && !in.sessionPath->empty()) {
        places.session = std::filesystem::path(*in.sessionPath);
    } else {
        places.session = home / "session.json";
    }
    const std::filesystem::path sessionFolder = places.session.parent_path();
    const std::string base = places.session.stem().string();

    if (in.playHistoryPath && !in.playHistoryPath->empty()) {
        places.history = std::filesystem::path(*in.playHistoryPath);
    } else if (!in.sandbox) {
        places.history = sessionFolder / "play-history.json";
    }

    const std::filesystem::path dataFolder = override ? sessionFolder : home;
    // With the session at "/x/a.json", "playlists" becomes "/x/a-playlists.json"; without the
    // switch it is "playlists.json" in `home`. A present but empty switch still takes the first
    // form, giving "session-playlists.json" in `home`.
    auto document = [&](const std::string& name) {
        return override ? sessionFolder / (base + "-" + name + ".json") : dataFolder / (name + ".json");
    };
    places.library = document("playlists");
    places.rerolls = document("cover-rerolls");
    places.customTags = document("custom-tags");
    places.tagBackups = dataFolder / "tag-backups";
    places.customCovers = dataFolder / "custom-covers";
    return places;
}

} // namespace quarl
