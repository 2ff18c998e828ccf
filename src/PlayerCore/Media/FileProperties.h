#pragma once
// FileProperties: the labelled rows and raw tags of one file's properties card.

#include "PlayerCore/Media/ProbeResult.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarl {

// The labelled rows (in display order) and raw tags of one file's properties card.
struct FileProperties {
    std::vector<std::pair<std::string, std::string>> rows;
    std::map<std::string, std::string> tags;

    bool operator==(const FileProperties&) const = default;

    // The stream rows of a probe result: "音频", "码率", "视频", "时长", each when its facts exist.
    static std::vector<std::pair<std::string, std::string>> streamRows(const ProbeResult& result);
    // "FLAC · 44.1 kHz · 16 bit · 立体声": the codec, then rate, depth and channels when known.
    static std::string audioLine(const ProbeAudioInfo& audio);
    // A byte count in decimal units: "512 字节", "34 KB", "3.5 MB", "1.25 GB".
    static std::string byteCountText(int64_t bytes);
    // The path with the home folder written as "~" ("/home/u/Music" → "~/Music").
    static std::string abbreviatingHome(const std::string& path, const std::string& home);
};

} // namespace quarl
