#pragma once
// PCMDecoder: a file's first audio stream decoded by FFmpeg to mono float samples.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

// Decodes the first audio stream of a media file with FFmpeg and resamples it to mono 32-bit float
// at a chosen rate (the channels mixed to their mean). Blocking; runs on worker threads only.
class PCMDecoder {
public:
    // Longest stretch decoded: the first 15 minutes.
    static constexpr double maxSeconds = 900;
    // Fewer samples than this count as no audio.
    static constexpr size_t minSamples = 1024;

    // The mono samples of the first `limitSeconds` of `path` at `sampleRate` Hz; nothing when the
    // file has no decodable audio stream, yields fewer than `minSamples`, or `isCancelled` answers true
    // (asked between packets).
    static std::optional<std::vector<float>> decodeMono(const std::string& path, int sampleRate,
                                                        double limitSeconds = maxSeconds,
                                                        const std::function<bool()>& isCancelled = {});
};

} // namespace quarl
