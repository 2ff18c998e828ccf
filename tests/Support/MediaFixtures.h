#pragma once
// MediaFixtures: small media files made with ffmpeg inside a test, and ffprobe's JSON view of them.

#include "Support/ChildProcess.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace quarl::test {

// Runs ffmpeg quietly with the given arguments (after "-y"); true when it exits with 0.
inline bool makeMedia(std::vector<std::string> args) {
    std::vector<std::string> all = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    const ChildResult result = runChild(all);
    return result.ok();
}

// ffprobe's JSON description of a file's format and streams (null when it cannot read it).
inline nlohmann::json ffprobeJson(const std::filesystem::path& file) {
    const ChildResult result =
        runChild({"ffprobe", "-v", "error", "-of", "json", "-show_format", "-show_streams", file.string()});
    if (!result.ok()) {
        return nullptr;
    }
    return nlohmann::json::parse(result.output, nullptr, false);
}

// A small PNG picture of the given size (a colour test pattern).
inline bool makePicture(const std::filesystem::path& file, int width, int height) {
    return makeMedia({"-f", "lavfi", "-i",
                      "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=1",
                      "-frames:v", "1", file.string()});
}

} // namespace quarl::test
