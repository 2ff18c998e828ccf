// FuzzTimeFormat: typed time texts through the time reader; what it accepts is a finite,
// non-negative number of seconds that the time texts can show.
#include "PlayerCore/Foundation/TimeFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto seconds = quarl::TimeFormat::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!seconds) {
        return 0;
    }
    if (!std::isfinite(*seconds) || *seconds < 0) {
        std::abort();
    }
    (void)quarl::TimeFormat::clock(*seconds);
    (void)quarl::TimeFormat::precise(*seconds);
    (void)quarl::TimeFormat::remaining(0, *seconds);
    return 0;
}
