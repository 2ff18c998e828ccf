// FuzzCoverFound: the cover cache's provenance records; a record that decodes encodes to a text
// that decodes to the same record.
#include "PlayerCore/CoverSearch/CoverFound.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarl;
    const auto record = CoverFound::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (record && CoverFound::decode(record->encode()) != record) {
        std::abort();
    }
    return 0;
}
