// FuzzSessionStore: "session.json" bytes through the session decoder; a decoded session must
// survive its own encoding.
#include "PlayerCore/Documents/SessionStore.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto session = quarl::SessionStore::decode(text)) {
        if (!quarl::SessionStore::decode(quarl::SessionStore::encode(*session))) {
            std::abort();
        }
    }
    return 0;
}
