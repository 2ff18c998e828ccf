#pragma once
// FastSRGB: linear light to 8-bit sRGB by table.

#include "PlayerCore/Style/RGB.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace quarl {

// Linear light to 8-bit sRGB by table: 4097 entries for linear values i / 4096.
struct FastSRGB {
    static const std::array<uint8_t, 4097>& lut();

    // One linear channel as a byte: ≤ 0 (and NaN) gives 0, ≥ 1 gives 255, otherwise the table entry
    // nearest to c × 4096.
    static uint8_t byte(const std::array<uint8_t, 4097>& table, double c) {
        if (!(c > 0)) {
            return 0;
        }
        if (c >= 1) {
            return 255;
        }
        // c × 4096 + 0.5 is positive here, so cutting off the fraction is its floor.
        return table[static_cast<std::size_t>(c * 4096.0 + 0.5)];
    }
    static uint8_t byte(double c) { return byte(lut(), c); }

    // A linear-light colour as 8-bit sRGB red, green and blue at `pixel`, then alpha 255.
    static void store(const std::array<uint8_t, 4097>& table, const RGB& linear, uint8_t* pixel) {
        pixel[0] = byte(table, linear.r);
        pixel[1] = byte(table, linear.g);
        pixel[2] = byte(table, linear.b);
        pixel[3] = 255;
    }
};

} // namespace quarl
