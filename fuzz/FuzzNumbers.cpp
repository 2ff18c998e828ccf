// FuzzNumbers: number texts through the strict number and integer parsers; what they accept is
// finite and reads back from its own text.
#include "PlayerCore/Foundation/Numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto syntax : {quarl::NumberSyntax::decimal, quarl::NumberSyntax::withExponent}) {
        if (const auto value = quarl::parseNumber(text, syntax)) {
            if (!std::isfinite(*value)) {
                std::abort();
            }
            const auto again = quarl::parseNumber(quarl::numtext::shortest(*value), quarl::NumberSyntax::withExponent);
            if (!again || *again != *value) {
                std::abort();
            }
        }
    }
    if (const auto value = quarl::parseInteger(text)) {
        if (quarl::parseInteger(quarl::numtext::integer(*value)) != value) {
            std::abort();
        }
    }
    return 0;
}
