// Writes the player's desktop entry: the template with its MimeType list filled in from the
// extensions the player opens, mapped to MIME types through the shared MIME-info database.
//   quarl-desktop-entry TEMPLATE MIME_FOLDER OUTPUT
#include "PlayerCore/Media/MediaFormats.h"
#include "PlayerCore/Media/MimeDatabase.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace quarl;

namespace {

std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The extensions a file manager may hand to the player: playable audio and video (a cue sheet is
// no media file of its own) and playlists. Sorted, so the entry is the same on every run.
std::vector<std::string> openedExtensions() {
    std::vector<std::string> extensions;
    for (const auto* set : {&MediaFormats::audio(), &MediaFormats::video()}) {
        for (const std::string& extension : *set) {
            if (MediaFormats::isPlayable(Url::fromFilePath("/x." + extension))) {
                extensions.push_back(extension);
            }
        }
    }
    extensions.insert(extensions.end(), MediaFormats::playlists().begin(), MediaFormats::playlists().end());
    std::sort(extensions.begin(), extensions.end());
    return extensions;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: quarl-desktop-entry TEMPLATE MIME_FOLDER OUTPUT\n";
        return 2;
    }
    const std::string mimeFolder = argv[2];
    auto entry = readText(argv[1]);
    auto globs = readText(mimeFolder + "/globs2");
    if (!entry || !globs) {
        std::cerr << "quarl-desktop-entry: cannot read " << (entry ? mimeFolder + "/globs2" : argv[1])
                  << "\n";
        return 1;
    }
    // The icon and alias tables only widen what counts as audio or video; they may be missing.
    MimeDatabase db = MimeDatabase::parse(*globs, readText(mimeFolder + "/generic-icons").value_or(""),
                                          readText(mimeFolder + "/aliases").value_or(""));
    std::vector<std::string> types = db.mediaTypesFor(openedExtensions());
    if (types.empty()) {
        std::cerr << "quarl-desktop-entry: the MIME database names no media types\n";
        return 1;
    }
    std::string list;
    for (const std::string& type : types) {
        list += type + ';';
    }
    const std::string placeholder = "@MIME_TYPES@";
    size_t at = entry->find(placeholder);
    if (at == std::string::npos) {
        std::cerr << "quarl-desktop-entry: the template has no " << placeholder << "\n";
        return 1;
    }
    entry->replace(at, placeholder.size(), list);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << *entry;
    out.close();
    if (!out) {
        std::cerr << "quarl-desktop-entry: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
