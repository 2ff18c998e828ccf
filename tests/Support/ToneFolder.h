#pragma once
// ToneFolder: a folder of FLAC tones of known lengths, made with ffmpeg and checked with ffprobe.

#include "Support/MediaFixtures.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quarl::test {

// `count` songs "01.flac", "02.flac", … in `folder`, song i of length `lengths[i % lengths.size()]`
// seconds (one tone per length is made in `scratch`, then copied). Answers each song's path with its
// length; empty when ffmpeg failed or ffprobe does not find the length asked for.
inline std::map<std::string, double> makeToneFolder(const std::filesystem::path& folder,
                                                    const std::filesystem::path& scratch,
                                                    const std::vector<double>& lengths, int count) {
    std::vector<std::filesystem::path> tones;
    std::filesystem::create_directories(scratch);
    for (double seconds : lengths) {
        const std::filesystem::path tone = scratch / (std::to_string(tones.size()) + ".flac");
        if (!makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(seconds), "-c:a",
                        "flac", tone.string()})) {
            return {};
        }
        const nlohmann::json probed = ffprobeJson(tone);
        if (probed.is_null() || !probed.contains("format") ||
            std::abs(std::stod(probed["format"].value("duration", "0")) - seconds) > 0.005) {
            return {};
        }
        tones.push_back(tone);
    }
    std::filesystem::create_directories(folder);
    std::map<std::string, double> songs;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d.flac", i + 1);
        const size_t which = static_cast<size_t>(i) % tones.size();
        std::filesystem::copy_file(tones[which], folder / name);
        songs[(folder / name).string()] = lengths[which];
    }
    return songs;
}

} // namespace quarl::test
