// FastSRGB: linear light to 8-bit sRGB by table.
#include "PlayerCore/Covers/FastSRGB.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Style/RGB.h"

namespace quarl {

// Fills the table on the first call by converting each i / 4096 to sRGB, scaling to 255 and
// rounding, then returns the same array to later callers.
const std::array<uint8_t, 4097>& FastSRGB::lut() {
    static const std::array<uint8_t, 4097> table = [] {
        std::array<uint8_t, 4097> entries{};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i] = roundToInt<uint8_t>(linearToSrgb(static_cast<double>(i) / 4096.0) * 255.0);
        }
        return entries;
    }();
    return table;
}

} // namespace quarl
