#pragma once
// ScanReplay: what a hold-to-scan does to the sound, replayed in software on raw samples.

#include <span>
#include <vector>

namespace quarl::selftest {

// A scan's effect on a stretch of decoded samples that starts at `base` seconds of media: volume
// steps on the engine's cubic scale and jumps to media positions, at times from the start of the
// replay. The player's way fades out, jumps while muted, jumps back exactly and fades in; the naive
// way only jumps.
struct ScanReplay {
    enum class Kind { volume, mutedJump, jumpBack };
    struct Event {
        double time = 0;  // seconds from the start of the replay
        Kind kind = Kind::volume;
        double value = 0; // volume 0 … 100, or the media position jumped to
    };

    // The events of one replay over a stretch extracted from `base` seconds: with the fades (the
    // player's way, through ScanMath::fadeVolumes) or without them.
    static std::vector<Event> plan(bool fade, double base);
    // `frames` output frames of `channels` channels replayed from `source` (interleaved, at `rate`)
    // under the events; output frames whose source frame lies outside the source stay silent.
    static std::vector<float> replay(std::span<const float> source, int channels, int rate, int frames,
                                     double base, const std::vector<Event>& events);
};

} // namespace quarl::selftest
