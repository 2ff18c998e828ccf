#pragma once
// WAVWriter: builds RIFF/WAVE data from interleaved samples.

#include <cstdint>
#include <span>
#include <vector>

// Builds RIFF/WAVE data from interleaved samples: the canonical 44-byte header ("fmt " of 16 bytes,
// then "data"), as the WAV reader of the loop-seam search reads it. Used for generated test media
// and short analysis excerpts.
namespace quarl::WAVWriter {

// 32-bit IEEE float samples (format tag 3), written as given.
std::vector<uint8_t> float32(std::span<const float> samples, int channels, int rate);
// 16-bit integer PCM: each sample clamped to −1 … 1, scaled by 32767 and rounded (NaN as 0).
std::vector<uint8_t> pcm16(std::span<const float> samples, int channels, int rate);

} // namespace quarl::WAVWriter
