#pragma once
// PCMDecoder: a file's first audio stream decoded by FFmpeg to mono float samples.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarl {

// Decodes the first audio stream of a media file with FFmpeg and resamples it to mono 32-bit float
// at a chosen rate (the channels mixed to their mean). Blocking; runs on worker threads only. A long
// file is decoded in a few parts at once, each on its own thread, with the same result as one
// continuous decode (each part starts early enough for the decoder and the resampler to settle).
class PCMDecoder {
public:
    // Takes a decode's output as it is made, part by part, instead of one whole signal.
    class PartSink {
    public:
        virtual ~PartSink() = default;
        // Before each attempt, with its number of parts; what an earlier attempt delivered is void
        // (a split that did not hold is decoded again in one part).
        virtual void begin(size_t parts) = 0;
        // More of part `index`: output samples `first` … `first + size − 1`. A part's calls follow
        // one another without a gap and each part starts where the one before it ends; called on
        // the part's own thread (parts at the same time), the samples valid only during the call.
        virtual void samples(size_t index, size_t first, std::span<const float> samples) = 0;
        // Once, when the last attempt has delivered everything: `total` samples in all.
        virtual void end(size_t total) = 0;
    };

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
    // The same decode given to a sink part by part, never as one whole signal; false (and no `end`)
    // where `decodeMonoInParts` gives nothing.
    static bool decodeMonoInParts(const std::string& path, int sampleRate, double limitSeconds,
                                  const std::function<bool()>& isCancelled, int parts, PartSink& sink,
                                  int* partsUsed = nullptr);
    // The parts `decodeMono` uses on this machine.
    static int defaultParts();
};

} // namespace quarl
