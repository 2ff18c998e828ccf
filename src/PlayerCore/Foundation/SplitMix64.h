#pragma once
// SplitMix64: the standard SplitMix64 generator.

#include <cstdint>

namespace quarl {

// The standard SplitMix64 generator: the only random source of generated covers and of the style
// order, so that both are the same on every machine.
struct SplitMix64 {
    uint64_t state = 0;

    constexpr SplitMix64() = default;
    constexpr explicit SplitMix64(uint64_t initialState) : state(initialState) {}

    constexpr uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // The top 53 bits of the next value as a fraction in [0, 1).
    constexpr double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    friend constexpr bool operator==(const SplitMix64&, const SplitMix64&) = default;
};

} // namespace quarl
