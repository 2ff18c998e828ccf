// FuzzAutoEqIndex: "INDEX.md" texts of the AutoEq results through the index reader, then the
// search and the brand grouping over what was read.
#include "PlayerCore/Audio/AutoEq.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto entries = quarl::AutoEq::parseIndex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (entries.empty()) {
        return 0;
    }
    (void)quarl::AutoEq::search(entries, entries.front().name, 20);
    (void)quarl::AutoEq::brandIndex(entries);
    const std::string brand = quarl::AutoEq::brand(entries.front().name);
    (void)quarl::AutoEq::letter(brand);
    for (const auto& entry : quarl::AutoEq::models(entries, brand)) {
        (void)quarl::AutoEq::modelName(entry, brand);
    }
    return 0;
}
