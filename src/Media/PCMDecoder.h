#pragma once
// PCMDecoder: a file's first audio stream decoded by FFmpeg to mono float samples.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

// Decodes the first audio stream of a media file with FFmpeg and resamples it to mono 32-bit float
// at a chosen rate (the channels mixed to their mean). Blocking; runs on worker threads only. A long
// file is decoded in a few parts at once, each on its own thread, with the same result as one
// continuous decode (each part starts early enough for the decoder and the resampler to settle).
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
    // The same in at most `parts` parts (1: one continuous decode); `isCancelled` may be asked from
    // several threads at once. Falls back to one part when the file's timestamps do not allow a split
    // or is too short for one; `partsUsed`, when given, receives the number of parts decoded.
    static std::optional<std::vector<float>> decodeMonoInParts(const std::string& path, int sampleRate,
                                                               double limitSeconds,
                                                               const std::function<bool()>& isCancelled,
                                                               int parts, int* partsUsed = nullptr);
};

} // namespace quarl
