/*
 * Builds a table on first use that maps linear values in steps of 1/4096 to 8-bit sRGB. It has
 * 4097 entries so that index 4096 stands for exactly 1.0.
 */
#include "FastSRGB.h"

#include "Numbers.h"
#include "RGB.h"

namespace quarl {

const std::array<uint8_t, 4097>& FastSRGB::lut() {
    static const std::array<uint8_t, 4097> table = [] {
        std::array<uint8_t, 4097> entries{};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const double encoded = linearToSrgb(static_cast<double>(i) / 4096.0) * 255.0;
            const double rounded = roundHalfAway(encoded);
            // Clamping comes before the cast, since converting an out-of-range double to uint8_t
            // is undefined.
            entries[i] = static_cast<uint8_t>(rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded));
        }
        return entries;
    }();
    return table;
}

} // namespace quarl
