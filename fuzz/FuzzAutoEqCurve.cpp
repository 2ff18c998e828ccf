// FuzzAutoEqCurve: "GraphicEQ:" texts through the curve reader, and a read curve into the
// engine's filter text.
#include "PlayerCore/Audio/AutoEq.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto curve = quarl::AutoEq::Curve::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!curve) {
        return 0;
    }
    for (const auto& point : curve->points) {
        if (!quarl::AutoEq::Curve::isUsable(point)) {
            std::abort();
        }
    }
    (void)curve->gain(1000);
    (void)quarl::AutoEq::filter(*curve, 1);
    (void)quarl::AutoEq::filter(*curve, 0.5);
    return 0;
}
