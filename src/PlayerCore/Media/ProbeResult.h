#pragma once
// ProbeResult: what one probe of a media file found: tags, duration, stream facts, cover bytes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quarl {

// The first audio stream of a file.
struct ProbeAudioInfo {
    std::string codec;  // FFmpeg's codec name ("flac", "aac", "mp3", "pcm_s16le", …)
    int sampleRate = 0; // Hz
    int channels = 0;
    int bitDepth = 0;    // bits per raw sample, else a PCM codec's bits per sample, else 0
    int64_t bitRate = 0; // bits per second: the stream's, else the container's (may be 0)
    bool operator==(const ProbeAudioInfo&) const = default;
};

// The first video stream that is not an attached picture; the coded size, not corrected for the
// sample aspect ratio.
struct ProbeVideoInfo {
    std::string codec;
    int width = 0;
    int height = 0;
    bool operator==(const ProbeVideoInfo&) const = default;
};

// What one probe of a media file found.
struct ProbeResult {
    // Lower-cased keys; container tags first, then the first audio stream's under new keys only.
    std::map<std::string, std::string> tags;
    std::optional<double> duration; // seconds, only when the container reports more than 0
    std::optional<ProbeAudioInfo> audio;
    std::optional<ProbeVideoInfo> video;
    std::optional<std::string> coverData;  // bytes of the first attached picture with data
    std::optional<std::string> formatName; // the input format's name (may be a comma list)
    bool operator==(const ProbeResult&) const = default;
};

} // namespace quarl
