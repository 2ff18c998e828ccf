// FuzzLRCLibRecord: LRCLIB answers through the record and array decoders.
#include "PlayerCore/Lyrics/LRCLibRecord.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarl;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)LRCLibRecord::decode(body);
    (void)LRCLibRecord::decodeArray(body);
    return 0;
}
