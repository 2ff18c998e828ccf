#pragma once
// GrainTile: the seeded film-grain tile laid over frosted surfaces and the ambient background.

#include <cstdint>
#include <vector>

namespace quarl::GrainTile {

// The side in pixels and the seed of the one tile the grain overlay shows (at half size in points).
inline constexpr int overlaySide = 1024;
inline constexpr uint64_t overlaySeed = 659918;

// side × side × 4 bytes of 8-bit RGBA, rows from the top: every pixel a grey level, the mean of
// three SplitMix64 fractions × 255 truncated, alpha 255. A side below 1 gives no bytes.
std::vector<uint8_t> make(int side, uint64_t seed);

} // namespace quarl::GrainTile
