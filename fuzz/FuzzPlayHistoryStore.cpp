// FuzzPlayHistoryStore: "play-history.json" bytes through the document reader and the history
// decoder; a decoded history must survive its own encoding.
#include "PlayerCore/Documents/PlayHistoryStore.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = quarl::JsonReader::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) {
        return 0;
    }
    if (const auto book = quarl::PlayHistoryBook::fromJson(*json)) {
        const auto again = quarl::JsonReader::parse(quarl::PlayHistoryStore::encode(*book));
        if (!again || !quarl::PlayHistoryBook::fromJson(*again)) {
            std::abort();
        }
    }
    return 0;
}
