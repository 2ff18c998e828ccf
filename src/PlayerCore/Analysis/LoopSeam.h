#pragma once
// LoopSeam: the search for a click-free loop seam.

#include "PlayerCore/Analysis/LoopSeamResult.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The search for a click-free loop seam: given short excerpts of decoded audio before the loop
// start A and the loop end B, find the pair of frames where what follows A best continues what
// follows B, and measure the sample jump at a seam. Also the reader of the WAV data that the
// engine's offline renders produce.
//
// Audio is one array of 32-bit floats with the channels interleaved (frame f, channel c at index
// f × channels + c).
namespace quarl::LoopSeam {

inline constexpr double window = 0.012; // seconds of audio taken before each loop point
inline constexpr int matchLen = 4;      // frames compared at a candidate seam

struct Audio {
    std::vector<float> samples; // interleaved
    int channels = 0;           // at least 1
    int rate = 0;               // Hz, at least 1
};

// Reads RIFF/WAVE data with 16-bit integer or 32-bit float samples. Nothing for data of 44 bytes or
// less, without "RIFF", without a complete "fmt " body before "data", without a "data" chunk, with
// no channels or no sample rate, or with another sample format. Every read is bounds-checked: a
// chunk whose size runs past the end skips to the end, a "data" chunk that does so (or says 0) is
// read to the end.
std::optional<Audio> readWAV(std::span<const uint8_t> data);

struct Splice {
    int i = 0;      // frame in the start excerpt `a`
    int j = 0;      // frame in the end excerpt `b`
    float cost = 0; // matching error plus the centre preference
};

// The pair (i, j) whose matchLen frames after i in `a` best match those after j in `b` (squared
// error in single precision), with a 1e-9 per-frame preference for offsets near both centres;
// the earliest pair wins ties. Nothing when either excerpt has fewer than 6 frames or channels is
// not positive.
std::optional<Splice> bestSplice(std::span<const float> a, std::span<const float> b, int channels);

// The largest absolute difference over the channels between frame i of `a` (the first frame after
// the jump) and frame j − 1 of `b` (the last frame before it); 0 when j ≤ 0, channels ≤ 0 or either
// frame lies outside its array.
float seamJump(std::span<const float> a, std::span<const float> b, int channels, int i, int j);

// Where the excerpt before a loop point starts: `window` seconds earlier, not before 0.
double excerptStart(double point);
// How long each excerpt is: 2 × window + 0.002 s (26 ms).
inline constexpr double excerptDuration = 2 * window + 0.002;

// The alignment of a loop from A to B, given the excerpts that start at excerptStart(a) and
// excerptStart(b): the requested points as frame indices (rounded, halves away from zero, and
// clamped into the excerpts), the best splice, the jumps at both seams and the new points.
// Nothing when the excerpts differ in channel count or rate, a point is not finite, or the splice
// search finds nothing.
std::optional<LoopSeamResult> align(const Audio& excerptA, const Audio& excerptB, double a, double b);

} // namespace quarl::LoopSeam
