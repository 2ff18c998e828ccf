// GrainTile: the seeded film-grain tile laid over frosted surfaces and the ambient background.
#include "PlayerCore/Style/GrainTile.h"

#include "PlayerCore/Foundation/SplitMix64.h"

#include <algorithm>
#include <cstddef>

namespace quarl::GrainTile {

// Fills a square RGBA tile with grey noise from a single SplitMix64 stream, so the same side and
// seed give the same bytes.
std::vector<uint8_t> make(int side, uint64_t seed) {
    if (side < 1) {
        return {};
    }
    const std::size_t n = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    // Filling with 255 sets alpha; the loop writes only the three colour bytes.
    std::vector<uint8_t> bytes(n * 4, 255);
    SplitMix64 random(seed);
    for (std::size_t i = 0; i < n; ++i) {
        // Separate statements fix the order of the draws, on which the pattern depends.
        const double u1 = random.unit();
        const double u2 = random.unit();
        const double u3 = random.unit();
        // Averaging three draws favours mid greys: 0.5, 0.25 and 0.75 give 127.5, stored as 127.
        const double v = ((u1 + u2) + u3) / 3 * 255;
        const auto level = static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
        bytes[i * 4] = level;
        bytes[i * 4 + 1] = level;
        bytes[i * 4 + 2] = level;
    }
    return bytes;
}

} // namespace quarl::GrainTile
