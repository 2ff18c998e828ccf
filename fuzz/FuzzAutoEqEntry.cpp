// FuzzAutoEqEntry: stored headphone-correction JSON (an entry with its curve) through the entry and
// curve readers.
#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Input that parses as JSON is tried both as an entry, which must be readable again after being
// written back to JSON, and as a curve, which is turned into filter text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = quarl::JsonReader::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) {
        return 0;
    }
    if (const auto entry = quarl::AutoEq::Entry::fromJson(*json)) {
        nlohmann::json again = *entry;
        if (!quarl::AutoEq::Entry::fromJson(again)) {
            std::abort();
        }
        (void)quarl::AutoEq::brand(entry->name);
    }
    // Without a "curve" member the whole document is tried as the curve, so bare curves are
    // covered too.
    const nlohmann::json& curveJson = json->is_object() && json->contains("curve") ? (*json)["curve"] : *json;
    if (const auto curve = quarl::AutoEq::Curve::fromJson(curveJson)) {
        (void)quarl::AutoEq::filter(*curve, 1);
    }
    return 0;
}
