// VarelSparkle: the seeded sparkle pattern drawn inside frosted surfaces of the varel theme.
#include "PlayerCore/Style/VarelSparkle.h"

#include "PlayerCore/Style/QuarlBrand.h"

#include <cmath>
#include <cstdint>

namespace quarl::VarelSparkle {

namespace {

// Knuth's MMIX linear congruential generator, read as a fraction of its top 53 bits.
struct Lcg {
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    double next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) * 0x1.0p-53;
    }
};

} // namespace

std::vector<Sparkle> sparkles(double width, double height) {
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) {
        return {};
    }
    const double count = std::min(std::trunc(width * height / 5000), 60.0);
    std::vector<Sparkle> out;
    out.reserve(static_cast<std::size_t>(count));
    Lcg lcg;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        const double a = lcg.next();
        const double b = lcg.next();
        const double c = lcg.next();
        const double d = lcg.next();
        RGB color = QuarlBrand::zhizi;
        if (!(d < 0.25)) {
            color = lcg.next() < 0.5 ? QuarlBrand::kongque : QuarlBrand::yuebai;
        }
        const double f = lcg.next();
        out.push_back({width * a, height * b, c * 0.7 + 0.35, color, f * 0.22 + 0.1});
    }
    return out;
}

} // namespace quarl::VarelSparkle
